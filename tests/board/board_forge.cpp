// board_forge: the board tests' replays. Records races on the simulated machine (from any
// start the game can reach: a generator state, a frame delay) and makes the forgeries a
// cheat would send: an edited outcome, a crafted start, a diverging input, a race that
// never ends.
//   board_forge record --car CAR --demo FILE [--frames N] [--random-state N] [--delay TEXT] OUT
//   board_forge edit WHAT IN OUT   WHAT: state-hash, start-random, start-out-of-range,
//                                  start-value, input, endless, checksum
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim_session.h"
#include "board/verdict.h"
#include "replay/byte_io.h"
#include "replay/replay_file.h"

namespace {

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "board_forge: %s\n", why.c_str());
  std::exit(2);
}

std::vector<uint8_t> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Fail("cannot write " + path);
}

// The start state with its generator state (its first number) replaced.
std::vector<uint8_t> WithRandom(const std::vector<uint8_t>& start, uint64_t random) {
  size_t n = 0;
  while (n < start.size() && (start[n] & 0x80)) ++n;
  kelto1::ByteWriter w;
  w.Var(random);
  std::vector<uint8_t> out = w.bytes();
  out.insert(out.end(), start.begin() + static_cast<long>(n) + 1, start.end());
  return out;
}

int Record(int argc, char** argv) {
  std::string car = "RacingCar", demo_path, delay, out;
  long frames = 0;
  long random = -1;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--car" && i + 1 < argc) car = argv[++i];
    else if (a == "--demo" && i + 1 < argc) demo_path = argv[++i];
    else if (a == "--frames" && i + 1 < argc) frames = std::atol(argv[++i]);
    else if (a == "--random-state" && i + 1 < argc) random = std::atol(argv[++i]);
    else if (a == "--delay" && i + 1 < argc) delay = argv[++i];
    else out = a;
  }
  if (out.empty() || demo_path.empty()) Fail("record needs --demo FILE and OUT");
  std::ifstream in(demo_path);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto demo = kelto1::ParseDemo(text.str(), &error);
  if (!error.empty()) Fail(error);
  kelto1::SimSession session;
  session.SetDemo(demo);
  session.StartProgram();
  session.game().window[kelto1::Element::CarSel].text = car;
  if (!delay.empty()) session.game().window[kelto1::Element::Gamewait].text = delay;
  if (random >= 0) session.game().random.set_state(static_cast<uint32_t>(random));
  session.RunRace(frames);
  Write(out, session.game().recorder.last_file());
  return 0;
}

int Edit(const std::string& what, const std::string& in, const std::string& out) {
  std::vector<uint8_t> file = Read(in);
  if (what == "checksum") {
    file[file.size() / 2] ^= 0x40;
    Write(out, file);
    return 0;
  }
  std::string error;
  auto replay = kelto1::DecodeReplay(file, error);
  if (!replay) Fail(in + ": " + error);
  kelto1::Replay& r = *replay;
  if (what == "state-hash") {
    r.state_hash ^= 1;  // the outcome it claims: another end
  } else if (what == "start-random") {
    kelto1::ByteReader reader(r.start.data(), r.start.size());
    r.start = WithRandom(r.start, (reader.Var() + 12345) & 0xFFFFFF);
  } else if (what == "start-out-of-range") {
    r.start = WithRandom(r.start, 1u << 24);
  } else if (what == "start-value") {
    // One more value than a start holds.
    r.start.push_back(0);
  } else if (what == "input") {
    // From the middle of the race on, Alt reads as up where it was down (or down where up).
    bool changed = false;
    for (auto& pattern : r.patterns)
      for (auto& a : pattern)
        if (!changed && a.kind == kelto1::InputAnswer::Kind::Key && a.key == 0x12) {
          a.key_state = static_cast<int16_t>(a.key_state ^ static_cast<int16_t>(0x8000));
          changed = true;
        }
    if (!changed) Fail("no Alt answer to change");
  } else if (what == "endless") {
    // As many frames as the board takes and one more, the last input held for all of them.
    const uint32_t frames = kelto1::board::kMaxBoardFrames + 1;
    r.runs = {{r.runs.back().pattern, frames}};
    r.frames = frames;
    r.checkpoints.assign(frames / kelto1::kCheckpointEvery, 0);
  } else {
    Fail("unknown edit " + what);
  }
  Write(out, kelto1::EncodeReplay(r));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "record") return Record(argc, argv);
  if (argc == 5 && std::string(argv[1]) == "edit") return Edit(argv[2], argv[3], argv[4]);
  Fail("usage: board_forge record ... | edit WHAT IN OUT");
}
