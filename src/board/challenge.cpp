// The day's challenge and the board's calendar.
#include "board/challenge.h"

#include <chrono>
#include <cstdio>

#include "board/identity.h"
#include "shell/rng.h"

namespace kelto1::board {

// Jumps the generator x -> a x + c (mod 2^24) forward in about log2(draws) rounds. (a, c) holds
// the map for 2^k steps and is squared each round as a(a x + c) + c = a^2 x + (a + 1) c. Each set
// bit of draws composes it into (big_a, big_c). For draws = 3, bit 0 adds one step and bit 1 two
// more, and draws = 0 returns state unchanged.
uint32_t AdvanceGenerator(uint32_t state, uint64_t draws) {
  // The generator is x -> a x + c (mod 2^24); n steps of it are x -> A x + C, found by
  // squaring the step n's bits over (as for powers).
  constexpr uint64_t kMask = 0xFFFFFF;
  // Masking to 24 bits keeps every product below 2^48, so the 64-bit arithmetic cannot overflow
  // before it is reduced.
  uint64_t a = 0x43FD43FDu & kMask, c = 0xC39EC3u;
  uint64_t big_a = 1, big_c = 0;
  while (draws > 0) {
    if (draws & 1) {
      big_a = (big_a * a) & kMask;
      big_c = (big_c * a + c) & kMask;
    }
    c = ((a + 1) * c) & kMask;
    a = (a * a) & kMask;
    draws >>= 1;
  }
  return static_cast<uint32_t>((big_a * state + big_c) & kMask);
}

// The position is bytes 0 to 2 of the hash, low byte first: bytes 1, 2, 3 give 1 + 512 + 196608 =
// 197121. Byte 3 picks the vehicle, for example 7 mod 5 = 2 for MotorBike.
Challenge ChallengeOf(const std::string& day) {
  static const char* const kVehicles[] = {"RacingCar", "FamilyCar", "MotorBike", "KeiTrack", "RoadStar"};
  const std::string h = Blake2b("kelto1 challenge " + day, 32);
  const auto b = [&](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(h[static_cast<size_t>(i)])); };
  Challenge c;
  c.day = day;
  c.position = b(0) | b(1) << 8 | b(2) << 16;
  c.vehicle = kVehicles[b(3) % 5];
  c.state = AdvanceGenerator(Random::kStartState, c.position);
  return c;
}

namespace {

// Floors to whole days, so times before the epoch still fall on their own day rather than the next
// one.
std::chrono::year_month_day DateOf(int64_t unix_ms) {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::sys_time<std::chrono::milliseconds>(
      std::chrono::milliseconds(unix_ms)));
  return std::chrono::year_month_day(days);
}

}  // namespace

std::string DayOf(int64_t unix_ms) {
  const auto d = DateOf(unix_ms);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return text;
}

std::string WeekOf(int64_t unix_ms) {
  using namespace std::chrono;
  const sys_days day = sys_days(DateOf(unix_ms));
  // c_encoding counts Sunday as 0, and (c + 6) % 7 counts Monday as 0, so a Sunday (6) moves back
  // three days to its week's Thursday.
  const weekday wd{day};
  // ISO: the week belongs to the year of its Thursday.
  const sys_days thursday = day + days(3 - static_cast<int>((wd.c_encoding() + 6) % 7));
  const year_month_day t{thursday};
  const sys_days first = sys_days(t.year() / January / 1);
  // Weeks are counted from the Thursday's year's first day: a Thursday on the 1st to 7th of
  // January is week 1, and on the 8th to 14th it is week 2.
  const int week = static_cast<int>((thursday - first).count() / 7) + 1;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-W%02d", static_cast<int>(t.year()), week);
  return text;
}

int64_t DayStartMs(const std::string& day) {
  const std::chrono::year_month_day ymd{std::chrono::year(std::stoi(day.substr(0, 4))),
                                        std::chrono::month(static_cast<unsigned>(std::stoi(day.substr(5, 2)))),
                                        std::chrono::day(static_cast<unsigned>(std::stoi(day.substr(8, 2))))};
  return static_cast<int64_t>(std::chrono::sys_days(ymd).time_since_epoch().count()) * 86400000;
}

bool IsDay(const std::string& text) {
  // Checks the shape first so that stoi only ever gets digits, then ok() refuses days that do not
  // exist, such as month 13 or a 30th of February.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return false;
  const std::chrono::year_month_day ymd{std::chrono::year(std::stoi(text.substr(0, 4))),
                                        std::chrono::month(static_cast<unsigned>(std::stoi(text.substr(5, 2)))),
                                        std::chrono::day(static_cast<unsigned>(std::stoi(text.substr(8, 2))))};
  return ymd.ok();
}

}  // namespace kelto1::board
