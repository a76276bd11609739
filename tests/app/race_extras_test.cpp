/*
 * Checks the line shown after a race and the distance text it uses; a distance counts course
 * entries at 8 m each, so 100 entries read as 800 m.
 */
#include "app/race_extras.h"

#include <gtest/gtest.h>

namespace kelto1 {
namespace {

TEST(AfterRaceLine, RankPlacesDistanceAndWhereTheRaceStands) {
  RaceRecorder::Result r;
  r.race.rank = 12;
  r.race.places = 4;
  r.race.distance = 100;  // course entries
  struct Case {
    std::optional<size_t> place;
    bool new_best;
    const char* line;
  } cases[] = {
      {std::nullopt, false, "RANK 12   4 PLACES   800 m"},
      {2, false, "RANK 12   4 PLACES   800 m   NO. 3 IN YOUR RECORDS"},
      {0, false, "RANK 12   4 PLACES   800 m   NEW BEST"},
      {5, true, "RANK 12   4 PLACES   800 m   NEW BEST"},
  };
  // place_in_records counts from zero (2 is NO. 3); place 0 or new_best reads NEW BEST.
  for (const Case& c : cases) {
    r.place_in_records = c.place;
    r.new_best = c.new_best;
    EXPECT_EQ(AfterRaceLine(r), c.line);
  }
  r.race.places = 1;
  r.place_in_records.reset();
  r.new_best = false;
  EXPECT_EQ(AfterRaceLine(r), "RANK 12   1 PLACE   800 m");
}

TEST(DistanceText, MetresThenKilometresWithTheirUnit) {
  // Under 1000 m the text is in metres, then in km to one decimal: 125 entries are 1000 m, and
  // 1540 are 12320 m.
  EXPECT_EQ(DistanceText(0), "0 m");
  EXPECT_EQ(DistanceText(124), "992 m");
  EXPECT_EQ(DistanceText(125), "1.0 km");
  EXPECT_EQ(DistanceText(1540), "12.3 km");
  EXPECT_EQ(DistanceText(-5), "0 m") << "a damaged record is no distance";
}

}  // namespace
}  // namespace kelto1
