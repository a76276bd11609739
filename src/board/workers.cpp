// The board's verifiers: each a thread that claims a job from the store's queue, races its
// replay in a sandboxed verifier process, and finishes the job with the verdict.
#include <chrono>
#include <csignal>
#include <cstdio>

#include <unistd.h>

#include "board/board.h"
#include "board/challenge.h"
#include "board/identity.h"

namespace kelto1::board {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

EntryFacts DecideFacts(const Verdict& v, int64_t received_ms, std::optional<int64_t> ticket_ms, double tolerance) {
  EntryFacts f;
  f.day = DayOf(received_ms);
  f.week = WeekOf(received_ms);
  f.offline = !ticket_ms.has_value();
  // Played in real time: at least the race's frames at 60 a second passed between the
  // ticket (taken as the race started) and the submission, less the tolerance.
  if (ticket_ms) {
    const double race_ms = v.frames * 1000.0 / 60.0;
    f.realtime = static_cast<double>(received_ms - *ticket_ms) >= race_ms * (1.0 - tolerance);
  }
  // The day of the challenge is the day the race started, where the ticket tells it.
  const std::string day = DayOf(ticket_ms.value_or(received_ms));
  const Challenge c = ChallengeOf(day);
  if (v.fresh_start && v.random == c.state && v.vehicle == c.vehicle && v.delay_ms == 0) f.challenge_day = day;
  return f;
}

void Board::JobQueued() { wake_.notify_all(); }

void Board::StartVerifiers() {
  int n = config_.verifiers;
  if (n <= 0) n = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 0; i < n; ++i) verifiers_.emplace_back([this, i] { VerifierLoop(i); });
  // This process says it is alive every two seconds, so that health can tell whether
  // anything verifies at all, wherever the verifiers run.
  verifiers_.emplace_back([this, n] {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    const std::string owner = std::string(host) + "/" + std::to_string(getpid()) + "/" + std::to_string(n);
    while (!stopping_) {
      try {
        store_->Heartbeat(owner, NowMs());
      } catch (const std::exception& e) {
        std::fprintf(stderr, "kelto1-board: the store cannot be reached: %s\n", e.what());
      }
      std::unique_lock lock(wake_mutex_);
      wake_.wait_for(lock, std::chrono::seconds(2), [this] { return stopping_.load(); });
    }
  });
}

void Board::VerifierLoop(int index) {
  const std::string owner = RandomHex(8) + "-" + std::to_string(index);
  const std::string program = config_.verifier.empty() ? VerifierBesideSelf() : config_.verifier;
  while (!stopping_) {
    std::optional<Job> job;
    try {
      job = store_->ClaimJob(owner, NowMs(), config_.lease_ms);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelto1-board: the queue cannot be read: %s\n", e.what());
    }
    if (!job) {
      std::unique_lock lock(wake_mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(250));
      continue;
    }
    // The lease is renewed while the verifier runs, so it can be short: a dead board's
    // job waits only that long.
    const auto renew = [&] {
      try {
        store_->ExtendLease(job->submission_id, owner, NowMs() + config_.lease_ms);
      } catch (const std::exception&) {
      }
    };
    const VerifierRun run = RunVerifier(program, config_.verifier_args, job->replay, config_.limits, renew);
    Verdict verdict;
    if (run.end == VerifierRun::End::Answered) {
      verdict = run.verdict;
    } else if ((run.end == VerifierRun::End::TimedOut && run.signal == SIGXCPU) ||
               job->attempts >= config_.max_attempts) {
      // A race that needs more processor time than a verifier has is refused, whatever
      // the machine was doing: the processor time a race takes is the same every time.
      verdict.reason = run.problem;
    } else {
      // The verifier died without an answer, or ran out of wall time on a busy machine: the
      // job goes back for another try.
      std::fprintf(stderr, "kelto1-board: submission %s: %s; trying again\n", job->submission_id.c_str(),
                   run.problem.c_str());
      try {
        store_->ReleaseJob(job->submission_id, owner);
      } catch (const std::exception&) {
      }
      continue;
    }
    const EntryFacts facts = DecideFacts(verdict, job->received_ms, job->ticket_ms, config_.realtime_tolerance);
    try {
      if (store_->FinishJob(job->submission_id, owner, verdict, facts, NowMs())) {
        metrics_.Verified(verdict.accepted ? "accepted" : "refused", verdict.reason, run.wall_seconds);
        std::fprintf(stderr, "kelto1-board: submission %s %s%s%s (%.3f s)\n", job->submission_id.c_str(),
                     verdict.accepted ? "accepted" : "refused", verdict.accepted ? "" : ": ",
                     verdict.reason.c_str(), run.wall_seconds);
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kelto1-board: submission %s could not be finished: %s\n", job->submission_id.c_str(),
                   e.what());
    }
  }
}

}  // namespace kelto1::board
