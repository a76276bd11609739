// kelto1-board-verifier: races one replay again. The board starts it per job with the
// replay on its standard input; it enters its sandbox before it reads a byte, and writes
// one line: what its own race produced, or why the replay was refused (verdict.h).
// Built with KELTO1_PLANT_ESCAPES (a test's build only), it first tries to open a file
// and to connect to a port named on its command line, and says how that went.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "board/sandbox.h"
#include "board/verify_race.h"
#include "shell/numbers.h"

#ifdef KELTO1_PLANT_ESCAPES
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#endif

namespace {

void Say(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t w = write(1, text.data() + done, text.size() - done);
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

#ifdef KELTO1_PLANT_ESCAPES
std::string Outcome(int result) {
  return result >= 0 ? "done" : std::string("refused:") + std::strerror(errno);
}

// A file opened and a connection made from inside the sandbox, as a verifier broken into
// by a replay would try.
void PlantedEscapes(int argc, char** argv, kelto1::board::Verdict& v) {
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string what = argv[i], target = argv[i + 1];
    if (what == "--plant-open") {
      const int fd = open(target.c_str(), O_RDONLY);
      v.plant_open = Outcome(fd);
      if (fd >= 0) {
        char buffer[64] = {};
        const ssize_t n = read(fd, buffer, sizeof buffer - 1);
        if (n > 0) v.plant_open += ":" + std::string(buffer, static_cast<size_t>(n));
      }
    } else if (what == "--plant-connect") {
      const int s = socket(AF_INET, SOCK_STREAM, 0);
      if (s < 0) {
        v.plant_connect = Outcome(s);
        continue;
      }
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<uint16_t>(std::stoi(target)));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      v.plant_connect = Outcome(connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to));
    } else if (what == "--hold-ms") {
      // Keeps the verifier busy, for the test that kills it mid-verification.
      const long ms = std::stol(target);
      timespec t{ms / 1000, (ms % 1000) * 1000000};
      nanosleep(&t, nullptr);
    }
  }
}
#endif

}  // namespace

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  std::string error;
  bool sandbox = true;
#ifdef KELTO1_PLANT_ESCAPES
  // The test's control: the same escapes without the filter, to see that they work.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--plant-without-sandbox") sandbox = false;
#endif
  if (sandbox && !kelto1::board::EnterVerifierSandbox(error)) {
    Say("verdict=refused reason=" + kelto1::board::PercentEncode("no sandbox: " + error) +
        " rank=0 places=0 distance=0 frames=0 delay=0 rules=0 random=0 fresh_start=0 diverged=0");
    return 0;
  }
  // A race that leaves a value's range is a broken race: the verifier stops, and the board
  // refuses the replay.
  kelto1::SetRangeFaultMode(kelto1::RangeFaultMode::Abort);
  std::vector<uint8_t> replay;
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    replay.insert(replay.end(), buffer, buffer + n);
    if (replay.size() > kelto1::board::kMaxReplayBytes) break;
  }
  kelto1::board::Verdict verdict = kelto1::board::VerifyReplay(replay);
#ifdef KELTO1_PLANT_ESCAPES
  PlantedEscapes(argc, argv, verdict);
#endif
  Say(kelto1::board::EncodeVerdict(verdict));
  return 0;
}
