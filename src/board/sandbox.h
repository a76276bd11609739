// The verifier's sandbox. The board races every replay in a process of its own: started
// per job by the board (fork and exec of kelto1-board-verifier), given the replay on its
// standard input and answering one line on its standard output. Around it:
//  - before exec, in the child: resource limits (CPU seconds, address space, open files,
//    no file size, no core), its own process group, killed with its parent, every other
//    file descriptor closed, and where the kernel lets an unprivileged process do so, a
//    new user and network namespace with no interface but a downed loopback;
//  - in the verifier, before it reads a byte: a seccomp filter (libseccomp) that lets
//    through only what a headless race needs (reading and writing the descriptors it was
//    given, memory, time, leaving) and answers every other system call, opening a file
//    or a socket among them, with EPERM;
//  - in the board: a wall-time limit, after which the process group is killed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/verdict.h"

namespace kelto1::board {

struct VerifierLimits {
  // The longest race the board takes (an hour of racing) needs about 11 s of one core
  // here: a genuine race must never meet this limit, only a verifier gone wrong.
  int cpu_seconds = 30;
  uint64_t address_space = 256ull << 20;
  // Against a verifier that waits on nothing; on a busy machine a race takes longer than
  // its processor time, and a verifier out of wall time only tries again.
  int wall_ms = 60000;
};

struct VerifierRun {
  enum class End { Answered, TimedOut, Died, Unusable, CouldNotStart };
  End end = End::CouldNotStart;
  Verdict verdict;       // when Answered
  std::string problem;   // one line otherwise
  int signal = 0;        // when Died
  double wall_seconds = 0;
  double cpu_seconds = 0;
  long peak_kib = 0;     // the verifier's peak resident memory
  bool network_namespace = false;  // the verifier ran without a network
};

// Runs the verifier program on the replay under the sandbox. extra_args go to the
// verifier after its name (a test's verifier takes its planted escapes there).
// heartbeat, when given, is called about every second while the verifier runs.
VerifierRun RunVerifier(const std::string& program, const std::vector<std::string>& extra_args,
                        const std::vector<uint8_t>& replay, const VerifierLimits& limits,
                        const std::function<void()>& heartbeat = {});

// Called by the verifier on itself: the seccomp filter. False when it could not be put in
// place (the verifier then refuses to race).
bool EnterVerifierSandbox(std::string& error);

// The verifier program beside the running one.
std::string VerifierBesideSelf();

}  // namespace kelto1::board
