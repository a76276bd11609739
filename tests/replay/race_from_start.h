// A start state raced on its own, and start states drawn from the ranges a replay may
// hold: shared by the unit tests and the replay fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "headless/headless_platform.h"
#include "replay/race_snapshot.h"
#include "replay/replay_file.h"
#include "shell/kelto1.h"

namespace kelto1 {

// Restores start into a fresh game and races it for `frames` frames with the accelerator
// held and the steering swung from side to side. False, with error, when it is refused.
inline bool RaceFromStart(const std::vector<uint8_t>& start, long frames, std::string& error) {
  HeadlessPlatform platform;
  Kelto1 game(platform);
  game.BuildSpriteTables();
  game.BuildCourseTables();
  if (!RestoreRaceStart(game, start, kReplayFormatVersion, error)) return false;
  long frame = 0;
  game.SetBeforeFrame([&](Kelto1&) {
    ++frame;
    platform.ReleaseAll();
    platform.Hold(vk::kMenu);
    if (frame % 120 < 40) platform.Hold(vk::kLeft);
    if (frame % 120 >= 80) platform.Hold(vk::kRight);
  });
  game.SetAfterFrame([&](Kelto1&) { return frame < frames; });
  game.StartRace();
  game.shell.EndFrames = 0;
  game.RunRace();
  return true;
}

// Draws values from the bytes: each byte picks a range's low end, its high end, the
// value nearest 0, or a value between from the bytes after it; past the end of the bytes
// the draws go on from a generator seeded with them.
class BytesDraw {
 public:
  BytesDraw(const uint8_t* data, size_t size) : data_(data), size_(size) {
    for (size_t i = 0; i < size; ++i) seed_ = (seed_ ^ data[i]) * 0x100000001B3ull;
  }
  long long operator()(long long lo, long long hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    switch (Next() % 4) {
      case 0: return lo;
      case 1: return hi;
      case 2: return lo > 0 ? lo : hi < 0 ? hi : 0;
      default: {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | Next();
        return lo + static_cast<long long>(span == 0 ? v : v % span);
      }
    }
  }

 private:
  uint8_t Next() {
    if (at_ < size_) return data_[at_++];
    seed_ += 0x9E3779B97F4A7C15ull;  // splitmix64
    uint64_t z = seed_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint8_t>(z ^ (z >> 31));
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  uint64_t seed_ = 0xcbf29ce484222325ull;
};

}  // namespace kelto1
