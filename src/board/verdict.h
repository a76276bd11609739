// What the board's verifier says about one replay: the figures of its own race of it, or
// why it refused it. It travels from the verifier's process to the board as one line of
// key=value words, each value percent-encoded, so a place name or a reason with spaces in
// it stays one word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelto1::board {

// Bumped whenever a change of the game changes what a recorded race produces (its golden
// races change). Entries keep the number they were verified under; tables show one number.
constexpr int kRulesVersion = 1;
// The longest race the board verifies: an hour at 60 frames a second. A race of the game
// is over in a few minutes; anything near this is a replay made to keep a verifier busy.
constexpr uint32_t kMaxBoardFrames = 60 * 60 * 60;
// The largest replay the board takes.
constexpr size_t kMaxReplayBytes = 64 * 1024;

struct Verdict {
  bool accepted = false;
  std::string reason;  // one line, when refused
  // The verifier's own race.
  std::string vehicle;
  int rank = 0;
  int places = 0;
  std::string place;  // the last place's name
  int64_t distance = 0;
  uint32_t frames = 0;
  int delay_ms = 0;            // the frame delay the race was run with
  std::string game_version;    // of the build that recorded the replay
  int rules = kRulesVersion;   // of the build that verified it
  uint32_t random = 0;         // the generator's state at the race start
  bool fresh_start = false;    // the start is a fresh game's, the generator aside
  long diverged_frame = 0;     // 0: the race ended as recorded
  // Only from a verifier built with the sandbox's planted escapes (tests).
  std::string plant_open, plant_connect;
};

std::string EncodeVerdict(const Verdict& v);
// Nothing when the line is not one a verifier writes.
std::optional<Verdict> DecodeVerdict(const std::string& line);

std::string PercentEncode(const std::string& text);
std::optional<std::string> PercentDecode(const std::string& text);

}  // namespace kelto1::board
