// The paused game's clock: it stands still while paused and leaves the pauses out after.
#include "frontend/pause_clock.h"

#include <gtest/gtest.h>

namespace kelto1 {
namespace {

TEST(PauseClock, PausesAreLeftOutOfTheGamesTime) {
  PauseClock clock;
  EXPECT_EQ(clock.GameTime(1000), 1000u);
  clock.Pause(1000);
  EXPECT_TRUE(clock.paused());
  EXPECT_EQ(clock.GameTime(1500), 1000u);  // stands still
  clock.Pause(1600);                      // a second pause key while paused changes nothing
  clock.Resume(4000);
  EXPECT_EQ(clock.GameTime(4000), 1000u);
  EXPECT_EQ(clock.GameTime(4017), 1017u);
  clock.Toggle(5000);
  clock.Toggle(5500);
  clock.Resume(9000);  // not paused: nothing to leave out
  EXPECT_EQ(clock.GameTime(9000), 9000u - 3000u - 500u);
}

// A machine clock that goes back (a tick count that wrapped, a clock set back) never
// makes the game's time leap forward by nearly 2^64 ms.
TEST(PauseClock, AClockThatGoesBackNeverMakesTheGamesTimeLeap) {
  const struct {
    const char* name;
    uint64_t paused_at, resumed_at, asked_at, game_time;
  } cases[] = {
      {"resumed before it was paused", 5000, 4000, 4000, 4000},
      {"resumed as it was paused", 5000, 5000, 5100, 5100},
      {"asked before the pauses it leaves out", 1000, 3000, 1500, 0},
  };
  for (const auto& c : cases) {
    PauseClock clock;
    clock.Pause(c.paused_at);
    clock.Resume(c.resumed_at);
    EXPECT_EQ(clock.GameTime(c.asked_at), c.game_time) << c.name;
  }
}

}  // namespace
}  // namespace kelto1
