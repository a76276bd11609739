// The board's figures: the verifier on a recorded race (time, CPU, peak memory, and how
// many it verifies a second per core and on every core), then a board started on loopback
// for the time from a submission to its entry being in a table, and the board's own peak
// memory.
#include "board/bench.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <thread>

namespace kelto1::board {
namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads VmHWM, the process's peak resident memory in KiB, from its /proc status file; atol skips
// the spaces after the colon and stops at " kB". Gives 0 when the file or the line is missing.
long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Sorts a copy and takes the element at size/2, so an even count gives the upper of the two middle
// values: {1,2,3,4} gives 3. Empty gives 0.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int RunBench(const std::vector<std::string>& replays, const BoardConfig& config) {
  if (replays.empty()) {
    std::fprintf(stderr, "kelto1-board bench: give --replay FILE (the first one timed as the long race)\n");
    return 2;
  }
  const std::string program = config.verifier.empty() ? VerifierBesideSelf() : config.verifier;
  const std::vector<uint8_t> race = ReadAll(replays[0]);

  // One verifier at a time.
  std::vector<double> walls, cpus;
  long peak = 0;
  Verdict verdict;
  // Five runs of the first replay one after another; any run that is refused or fails ends the
  // bench with 1. The frames and rank printed come from the last run's verdict.
  for (int i = 0; i < 5; ++i) {
    const VerifierRun run = RunVerifier(program, {}, race, config.limits);
    if (run.end != VerifierRun::End::Answered || !run.verdict.accepted) {
      std::fprintf(stderr, "kelto1-board bench: %s is not accepted: %s\n", replays[0].c_str(),
                   run.end == VerifierRun::End::Answered ? run.verdict.reason.c_str() : run.problem.c_str());
      return 1;
    }
    verdict = run.verdict;
    walls.push_back(run.wall_seconds);
    cpus.push_back(run.cpu_seconds);
    // The peak is the largest of the five runs, not their median.
    peak = std::max(peak, run.peak_kib);
  }
  const double cpu = Median(cpus);
  std::printf("race verified: %u frames (%.1f s of racing), rank %d, %d places\n", verdict.frames,
              verdict.frames / 60.0, verdict.rank, verdict.places);
  std::printf("verify_wall_s=%.3f verify_cpu_s=%.3f (median of 5, one verifier, process start included)\n",
              Median(walls), cpu);
  // Scales the median CPU time to 7200 frames, which is two minutes at the 60 frames a second used
  // above: 0.2 s for 3600 frames gives 0.400.
  std::printf("verify_cpu_s_per_7200_frames=%.3f (goal <= 0.5)\n", cpu * 7200.0 / verdict.frames);
  std::printf("verifier_peak_mib=%.1f (goal <= 64)\n", peak / 1024.0);
  std::printf("verifications_per_s_per_core=%.2f (this race)\n", cpu > 0 ? 1.0 / cpu : 0.0);

  // Every core at once.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Four races per core, so each thread runs several and start-up is spread out: 8 cores give 32
  // races.
  const int jobs = static_cast<int>(cores) * 4;
  std::atomic<int> next{0};
  const auto from = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < cores; ++t)
    threads.emplace_back([&] {
      while (next++ < jobs) RunVerifier(program, {}, race, config.limits);
    });
  for (auto& t : threads) t.join();
  const double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  std::printf("verifications_per_s_all_cores=%.2f (%d races on %u verifiers at once)\n", jobs / all, jobs, cores);

  // A board on loopback: the time from sending a race to seeing it in its table.
  char folder[] = "/tmp/kelto1-board-bench-XXXXXX";
  // mkdtemp replaces the XXXXXX in place with a new, unique folder name.
  if (!mkdtemp(folder)) return 2;
  int out[2];
  if (pipe(out) != 0) return 2;
  // This program's own path, so that the child can run it as a board. readlink does not end the
  // string with a zero, so its length n is used, and a failure gives an empty path.
  const std::string self = [] {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, static_cast<size_t>(std::max<ssize_t>(n, 0)));
  }();
  const pid_t board = fork();
  if (board == 0) {
    // The child gets SIGTERM if the bench dies first, so no board is left running.
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // the bench's board goes with the bench
    // The board's standard output goes into the pipe, so the parent can read the address it
    // announces.
    dup2(out[1], 1);
    close(out[0]);
    const std::string db = std::string("sqlite:") + folder + "/bench.db";
    // Port 0 lets the system pick a free port. The rate limits are set so high that the bench's
    // submissions and polling are never throttled.
    execl(self.c_str(), self.c_str(), "run", "--listen", "127.0.0.1:0", "--database", db.c_str(), "--verifier",
          program.c_str(), "--submit-rate", "1000/1000", "--request-rate", "1000000/1000000", static_cast<char*>(nullptr));
    // Reached only when execl fails.
    _exit(127);
  }
  close(out[1]);
  std::string announced;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') announced += c;
  const size_t at = announced.rfind(':');
  const int port = at == std::string::npos ? 0 : std::atoi(announced.c_str() + at + 1);
  int status = 1;
  if (port > 0) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    // A new player's key is sent as the bearer token for each submission.
    auto made = client.Post("/api/v1/players", R"({"name":"bench"})", "application/json");
    const auto body = made ? nlohmann::json::parse(made->body, nullptr, false) : nlohmann::json();
    if (body.is_object() && body.contains("key") && body["key"].is_string()) {
      const httplib::Headers auth = {{"Authorization", "Bearer " + body["key"].get<std::string>()}};
      std::vector<double> visible;
      for (const std::string& path : replays) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        const auto sent = std::chrono::steady_clock::now();
        auto r = client.Post("/api/v1/submissions", auth, std::string(bytes.begin(), bytes.end()),
                             "application/octet-stream");
        if (!r || r->status != 202) continue;
        const auto answer = nlohmann::json::parse(r->body, nullptr, false);
        if (!answer.is_object() || !answer.contains("id")) continue;
        const std::string id = answer["id"].get<std::string>();
        // Polls up to 3000 times with 5 ms sleeps, at least 15 s per race, and stops early when
        // the submission is refused. A race that is never seen adds nothing to the median.
        for (int tries = 0; tries < 3000; ++tries) {
          auto s = client.Get("/api/v1/submissions/" + id);
          const auto j = s ? nlohmann::json::parse(s->body, nullptr, false) : nlohmann::json();
          if (j.is_object() && j.value("state", "") == "refused") break;
          bool seen = false;
          // An accepted entry may be listed in either table, so both are searched.
          for (const char* table : {"all", "slowed"}) {
            auto t = client.Get(std::string("/api/v1/tables/") + table + "?per_page=100");
            const auto tj = t ? nlohmann::json::parse(t->body, nullptr, false) : nlohmann::json();
            if (tj.is_object() && tj.contains("entries") && tj["entries"].is_array())
              for (const auto& e : tj["entries"])
                if (e.is_object() && e.value("id", "") == id) seen = true;
          }
          if (seen) {
            visible.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
      std::printf("submission_to_visible_s=%.3f (median of %zu races, the first one %.1f s long)\n", Median(visible),
                  visible.size(), verdict.frames / 60.0);
      // Succeeds only when at least one race was seen in a table.
      status = visible.empty() ? 1 : 0;
    }
    // Read while the board still runs, before it is killed below.
    std::printf("board_peak_mib=%.1f (the board process, HTTP and verifier threads, verifiers apart)\n",
                PeakKib(board) / 1024.0);
  } else {
    std::fprintf(stderr, "kelto1-board bench: the board did not start\n");
  }
  kill(board, SIGTERM);
  // Reaps the child so no zombie is left; then the folder and its database are removed.
  waitpid(board, nullptr, 0);
  close(out[0]);
  std::filesystem::remove_all(folder);
  return status;
}

}  // namespace kelto1::board
