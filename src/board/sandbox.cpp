// Running the verifier in its sandbox.
#include "board/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace kelto1::board {
namespace {

// The soft and hard limits are set to the same value, so an unprivileged verifier cannot raise the
// soft limit above it later.
void SetLimit(int resource, rlim_t value) {
  rlimit r{value, value};
  setrlimit(resource, &r);
}

// Keeps writing because one write may take only part of the text; it stops silently at the first
// write that returns zero or an error.
void WriteAll(int fd, const char* text) {
  size_t n = std::strlen(text);
  while (n > 0) {
    ssize_t w = write(fd, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const std::vector<char*>& argv, int in_fd, int out_fd, const VerifierLimits& limits,
                             int ns_fd) {
  // Makes the child the leader of its own process group, so RunVerifier's kill(-pid) reaches the
  // verifier and anything it forks.
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // If the board died before the prctl took effect, the child has already been reparented to pid 1
  // and would never get the death signal, so it leaves at once.
  if (getppid() == 1) _exit(120);
  // dup2 gives descriptors 0 and 1 without the pipes' O_CLOEXEC, so they survive the exec while
  // the original pipe descriptors close.
  dup2(in_fd, 0);
  dup2(out_fd, 1);
  const int devnull = open("/dev/null", O_WRONLY);
  if (devnull >= 0) dup2(devnull, 2);
  // A network of its own, where the kernel lets us: no interface reaches anything.
  const char ok = unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0 ? '1' : '0';
  // Sends one byte, '1' or '0', to the board before close_range closes this descriptor;
  // RunVerifier reads it as network_namespace.
  if (ns_fd >= 0) (void)!write(ns_fd, &ok, 1);
  // Nothing of the board's (its database, its sockets) reaches the verifier.
  syscall(SYS_close_range, 3u, ~0u, 0u);
  // A verifier that runs out of CPU time ends by SIGXCPU, which RunVerifier reports as TimedOut.
  SetLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds));
  SetLimit(RLIMIT_AS, static_cast<rlim_t>(limits.address_space));
  // A file size limit of zero makes any write that would grow a regular file fail; the pipes on 0
  // and 1 are not affected.
  SetLimit(RLIMIT_FSIZE, 0);
  SetLimit(RLIMIT_CORE, 0);
  // The loader opens the program's libraries; the filter closes opening afterwards.
  SetLimit(RLIMIT_NOFILE, 16);
  // The verifier starts with an empty environment.
  char* env[] = {nullptr};
  execve(argv[0], argv.data(), env);
  // Reached only when execve fails; exit codes 120 and 121 are nonzero, so RunVerifier reports
  // either one as Unusable with the code in its message.
  WriteAll(2, "kelto1-board-verifier: cannot be started\n");
  _exit(121);
}

}  // namespace

// readlink does not add a terminating NUL, so only its n bytes are used. /opt/k/bin/kelto1-board
// gives /opt/k/bin/kelto1-board-verifier. With no slash, rfind gives npos, npos + 1 is 0, and the
// bare name is returned, which execve resolves against the working directory.
std::string VerifierBesideSelf() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "kelto1-board-verifier";
  std::string self(path, static_cast<size_t>(n));
  const size_t slash = self.rfind('/');
  return self.substr(0, slash + 1) + "kelto1-board-verifier";
}

// The board writes the replay to the child's stdin and collects its stdout in a single poll loop
// bounded by the wall-time deadline. It then reaps the child and turns its exit status and first
// output line into a VerifierRun.
VerifierRun RunVerifier(const std::string& program, const std::vector<std::string>& extra_args,
                        const std::vector<uint8_t>& replay, const VerifierLimits& limits,
                        const std::function<void()>& heartbeat) {
  VerifierRun run;
  const auto started = std::chrono::steady_clock::now();
  int in_pipe[2], out_pipe[2], ns_pipe[2];
  // The pipes are close-on-exec so that no program this process execs keeps a copy; only the ends
  // that StartChild dup2s onto 0 and 1 survive in the verifier.
  if (pipe2(in_pipe, O_CLOEXEC) != 0) {
    run.problem = "no pipe for the verifier";
    return run;
  }
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(ns_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    run.problem = "no pipe for the verifier";
    return run;
  }
  std::vector<std::string> args = {program};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  // argv points into the strings of args, so args must not change or go out of scope before the
  // exec.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) StartChild(argv, in_pipe[0], out_pipe[1], limits, ns_pipe[1]);
  // The parent closes the child's ends. Without this, out_pipe would never report end-of-file
  // after the verifier exits, and the ns_pipe read would not see EOF.
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(ns_pipe[1]);
  if (pid < 0) {
    close(in_pipe[1]);
    close(out_pipe[0]);
    close(ns_pipe[0]);
    run.problem = "the verifier could not be started";
    return run;
  }
  // Non-blocking ends keep a large replay or a silent verifier from holding the loop past the
  // deadline; such calls return EAGAIN instead of blocking.
  fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);

  size_t written = 0;
  int in_fd = in_pipe[1];
  std::string answer;
  bool timed_out = false;
  const auto deadline = started + std::chrono::milliseconds(limits.wall_ms);
  // The first heartbeat is due one second after start, and each later one a second after the
  // previous one.
  auto beat = started + std::chrono::seconds(1);
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      timed_out = true;
      break;
    }
    if (heartbeat && now >= beat) {
      heartbeat();
      beat = now + std::chrono::seconds(1);
    }
    pollfd fds[2];
    int n = 0;
    fds[n++] = {out_pipe[0], POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    // Waits at most one second, so heartbeat and deadline are checked regularly. The +1 rounds up
    // a sub-millisecond remainder: with 0.4 ms left, the count is 0 and poll waits 1 ms instead of
    // spinning at 0.
    const int wait_ms = static_cast<int>(std::min<long>(
        1000, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1));
    // When poll is interrupted, the revents fields stay at the 0 they were set to, so neither
    // branch below runs and the loop starts over.
    if (poll(fds, static_cast<nfds_t>(n), wait_ms) < 0 && errno != EINTR) break;
    // POLLERR and POLLHUP are included so that a verifier that closed its stdin still ends the
    // writing. A failed write sets written to the full size, and the end is then closed. An empty
    // replay writes 0 bytes and closes stdin at once, which gives the verifier its end-of-file.
    if (in_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t w = write(in_fd, replay.data() + written, replay.size() - written);
      if (w > 0) written += static_cast<size_t>(w);
      if (w < 0 && errno != EAGAIN) written = replay.size();
      if (written >= replay.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[4096];
      const ssize_t r = read(out_pipe[0], buffer, sizeof buffer);
      if (r > 0) {
        // Reading continues after the cap so that the verifier never blocks on a full pipe; at
        // most 8191 + 4096 bytes are kept.
        if (answer.size() < 8192) answer.append(buffer, static_cast<size_t>(r));
      } else if (r == 0 || errno != EAGAIN) {
        break;  // the verifier closed its output: it has ended or is ending
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_pipe[0]);
  // The pid is also killed on its own because the child may not have reached setpgid yet, in which
  // case no group of that id exists.
  if (timed_out) kill(-pid, SIGKILL), kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  // The output closed: the verifier is leaving; wait for it within the wall time.
  for (;;) {
    // WNOHANG polling, once a millisecond, keeps the deadline in force while the verifier is still
    // exiting. wait4 also fills usage with the child's resource use.
    const pid_t w = wait4(pid, &status, WNOHANG, &usage);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= deadline && !timed_out) {
      timed_out = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    }
    usleep(1000);
  }
  char ns = '0';
  // The child has ended and every write end is closed, so this read cannot block. If the child
  // died before writing, the read returns 0 and network_namespace stays false.
  if (read(ns_pipe[0], &ns, 1) == 1) run.network_namespace = ns == '1';
  close(ns_pipe[0]);
  run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // User plus system time: 1 s 600000 µs plus 0 s 500000 µs gives 2.1 s.
  run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // On Linux, ru_maxrss is in kibibytes.
  run.peak_kib = usage.ru_maxrss;
  if (timed_out) {
    run.end = VerifierRun::End::TimedOut;
    run.problem = "took too long to verify";
    return run;
  }
  if (WIFSIGNALED(status)) {
    run.end = VerifierRun::End::Died;
    run.signal = WTERMSIG(status);
    // A kill by SIGXCPU means the CPU-second limit was reached, so it is reported the same way as
    // running out of wall time.
    run.problem = run.signal == SIGXCPU ? "took too long to verify"
                                        : "the verifier stopped (signal " + std::to_string(run.signal) + ")";
    if (run.signal == SIGXCPU) run.end = VerifierRun::End::TimedOut;
    return run;
  }
  // Only the first line counts, and it must end with a newline: output of "ok" with no newline is
  // refused even when DecodeVerdict would accept it.
  const size_t line_end = answer.find('\n');
  auto verdict = DecodeVerdict(answer.substr(0, line_end));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || line_end == std::string::npos || !verdict) {
    run.end = VerifierRun::End::Unusable;
    run.problem = "the verifier gave no usable answer (exit " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
    return run;
  }
  run.end = VerifierRun::End::Answered;
  run.verdict = std::move(*verdict);
  return run;
}

bool EnterVerifierSandbox(std::string& error) {
  // Every call not named here fails with EPERM: the race needs none of them.
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ERRNO(EPERM));
  if (!ctx) {
    error = "seccomp_init failed";
    return false;
  }
  const int allowed[] = {
      SCMP_SYS(read),         SCMP_SYS(write),        SCMP_SYS(close),         SCMP_SYS(fstat),
      SCMP_SYS(newfstatat),   SCMP_SYS(lseek),        SCMP_SYS(brk),           SCMP_SYS(mmap),
      SCMP_SYS(munmap),       SCMP_SYS(mremap),       SCMP_SYS(mprotect),      SCMP_SYS(madvise),
      SCMP_SYS(futex),        SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
      SCMP_SYS(clock_nanosleep), SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigaction),
      SCMP_SYS(getpid),       SCMP_SYS(gettid),       SCMP_SYS(tgkill),        SCMP_SYS(exit),
      SCMP_SYS(exit_group),
  };
  for (int call : allowed) {
    // Zero argument conditions means each listed call is allowed whatever its arguments are.
    if (seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0) != 0) {
      seccomp_release(ctx);
      error = "a seccomp rule could not be added";
      return false;
    }
  }
  // No file can be opened, so mmap maps memory only.
  const int loaded = seccomp_load(ctx);
  // Releasing the context frees libseccomp's copy; a filter that loaded stays in force in the
  // kernel.
  seccomp_release(ctx);
  if (loaded != 0) {
    error = "the seccomp filter could not be loaded";
    return false;
  }
  return true;
}

}  // namespace kelto1::board
