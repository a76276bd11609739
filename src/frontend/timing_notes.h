// What KELTO1_TIMINGS tells on the error stream, for people measuring the game's response:
// how long after Ctrl on the title screen the GET READY banner showed and went, and how
// long after the request to end the game ended. Each time is taken from the key or request
// that caused it: a Ctrl pressed in a race (the brake) or followed by another key (Enter
// starts a replay) times no banner, and the end is timed from the last request to end,
// not from an Escape long before that only closed a table.
#pragma once

#include <cstdint>
#include <string>

namespace kelto1 {

class TimingNotes {
 public:
  // A key went down at `at` (milliseconds); on_title: no race runs.
  void KeyDown(bool ctrl, bool escape, bool on_title, uint64_t at);
  // The window's close button, or anything else asking the game to end.
  void EndRequested(uint64_t at) { end_asked_at_ = at; }
  // The GET READY banner is on screen or not at `at`: a line when it goes, else empty.
  std::string Banner(bool on_screen, uint64_t at);
  // The game ended at `at`: its line, empty when nothing asked it to.
  std::string Ended(uint64_t at) const;

 private:
  uint64_t ctrl_at_ = 0;    // Ctrl on the title screen that nothing followed yet
  uint64_t banner_at_ = 0;  // the banner came (0: not on screen)
  uint64_t timed_ctrl_ = 0; // the Ctrl the banner on screen is timed from
  uint64_t end_asked_at_ = 0;
};

}  // namespace kelto1
