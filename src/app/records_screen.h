// F3 on the title screen: the records table over the view. Up and Down pick a race, Enter
// watches its replay, Escape or F3 gives the title screen back. Where the table can be
// touched, a tap on a race picks it and a tap on the race picked watches it. Every edition shows it the
// same way; what it needs of the window is below.
#pragma once

#include <string>
#include <vector>

#include "frontend/key_state.h"
#include "platform/platform.h"

namespace kelto1 {

class Kelto1;
class RecordsKeeper;

// The window the table shows in.
class RecordsWindow {
 public:
  virtual ~RecordsWindow() = default;
  // The machine the replays are watched on (its keys are read through it too).
  virtual Platform& screen() = 0;
  // The table's lines over the view, the first a heading, the line picked highlighted;
  // while it shows, no key types into the title screen's boxes. No lines: the view again.
  virtual void ShowPanel(std::vector<std::string> lines, int pick) = 0;
  // Takes the window's events, then waits up to a tick for more. False once the game is
  // to end.
  virtual bool Between(Kelto1& game) = 0;
  // Space paused or resumed the replay being watched.
  virtual void ShowReplayPaused(bool paused) = 0;
  // How a replay went, under the title screen's texts.
  virtual void ShowTitleLine(const std::string& line) = 0;
  // The line of the table tapped since this was last asked (its heading is line 0), or -1.
  virtual int TakeTappedLine() { return -1; }
  // Whether the table is used by touch: its help names taps then.
  virtual bool ByTouch() { return false; }
};

// Between the title screen's ticks, in every edition: F2 replays the last race, F3 shows
// the records table. Asked every pass, so that a press made during a race is used up
// before the title screen shows.
// F2 and F3 act once a press: a replay refused, or a table shown, is not tried again
// while the key is still held.
struct TitleScreenPresses {
  PressOnce f2, f3;
};
void TitleScreenKeys(RecordsWindow& window, Kelto1& game, RecordsKeeper* records, TitleScreenPresses& presses);

// Shows the table until the player leaves it. records: none shows an empty table.
void ShowRecords(RecordsWindow& window, Kelto1& game, RecordsKeeper* records);

}  // namespace kelto1
