// Today's challenge: one start for everyone each UTC day, and a vehicle.
//
// The start is a fresh game's first race start (the program started, the title shown,
// Ctrl pressed) with the random generator moved on: the generator is never seeded, so
// every fresh game begins at the same state, and each draw moves it one step along a
// cycle that passes every one of its 2^24 states. The day's start is the state after
// `position` draws, which a game reaches by drawing that many numbers before the race.
//
//   h        = BLAKE2b-256 of the text "kelto1 challenge YYYY-MM-DD" (the UTC date)
//   position = h[0] + 256 h[1] + 65536 h[2]               (0 .. 2^24 - 1)
//   vehicle  = ["RacingCar", "FamilyCar", "MotorBike", "KeiTrack", "RoadStar"][h[3] mod 5]
//   state    = the generator's state after `position` draws from a fresh game's
//
// A race enters the day's challenge table when the board's own race of it started from
// a fresh game's start with the day's state and vehicle (see verify_race.cpp for what
// "fresh" leaves to the machine) and ran with no frame delay.
#pragma once

#include <cstdint>
#include <string>

namespace kelto1::board {

struct Challenge {
  std::string day;
  uint32_t position = 0;
  uint32_t state = 0;
  std::string vehicle;
};

Challenge ChallengeOf(const std::string& day);
// The generator's state after `draws` draws from `state`.
uint32_t AdvanceGenerator(uint32_t state, uint64_t draws);

// The UTC day ("YYYY-MM-DD") and ISO week ("YYYY-Www") of a time in milliseconds.
std::string DayOf(int64_t unix_ms);
std::string WeekOf(int64_t unix_ms);
// The first millisecond of a day "YYYY-MM-DD" (which must be one).
int64_t DayStartMs(const std::string& day);
// Whether the text is a real date "YYYY-MM-DD".
bool IsDay(const std::string& text);

}  // namespace kelto1::board
