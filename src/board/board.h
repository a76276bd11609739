// The board: its HTTP API (server.cpp) and its verifiers (workers.cpp) over one store.
// `kelto1-board` runs both in one process; `serve` and `verify` run one side each, so
// that they can run apart against one database.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/metrics.h"
#include "board/sandbox.h"
#include "board/store.h"

namespace kelto1::board {

struct BoardConfig {
  std::string host = "127.0.0.1";
  int port = 8080;
  std::string database = "sqlite:kelto1-board.db";
  std::string site;  // the browser edition's built site, served at /
  std::string page;  // the board page, served at /board/
  int http_threads = 8;
  int http_queue = 64;        // connections waiting for a thread before accepting waits
  int timeout_seconds = 10;   // read and write timeouts of a connection
  bool trust_proxy = false;   // take the address from X-Forwarded-For (behind a proxy)
  int verifiers = 0;          // 0: one per core
  std::string verifier;       // the verifier program; empty: beside this one
  std::vector<std::string> verifier_args;
  VerifierLimits limits;
  int64_t lease_ms = 10000;  // renewed every second while the verifier runs
  int max_attempts = 3;       // claims of a job whose verifier keeps dying
  size_t queue_limit = 1000;  // submissions waiting; beyond: 503
  // Rate limits: per minute, with a burst of as many at once.
  double submit_per_minute = 6, submit_burst = 10;   // per key
  double request_per_minute = 600, request_burst = 200;  // per address, every request
  double player_per_hour = 10, player_burst = 5;     // new players per address
  double realtime_tolerance = 0.02;  // a real-time race may take this much less than its frames
};

int64_t NowMs();

// A verifying process not heard from for this long is taken to be gone.
constexpr int64_t kVerifierSilenceMs = 10000;

class Board {
 public:
  Board(BoardConfig config, std::unique_ptr<Store> store);
  ~Board();

  // The HTTP side: listens and answers until Stop. False when it could not listen.
  bool Serve();
  // The port it listens on (after Serve has bound it).
  int port() const { return bound_port_.load(); }
  // The verifiers: threads that claim jobs and race them, until Stop.
  void StartVerifiers();
  void Stop();

  Store& store() { return *store_; }
  Metrics& metrics() { return metrics_; }
  const BoardConfig& config() const { return config_; }
  // Wakes the verifiers: a job was queued.
  void JobQueued();

 private:
  void VerifierLoop(int index);

  BoardConfig config_;
  std::unique_ptr<Store> store_;
  Metrics metrics_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> bound_port_{0};
  std::vector<std::thread> verifiers_;
  std::mutex wake_mutex_;
  std::condition_variable wake_;
  struct Http;
  std::unique_ptr<Http> http_;
};

// What the board decides about an accepted race beside the verifier's figures.
EntryFacts DecideFacts(const Verdict& v, int64_t received_ms, std::optional<int64_t> ticket_ms, double tolerance);

}  // namespace kelto1::board
