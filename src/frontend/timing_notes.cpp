// The timings told with KELTO1_TIMINGS.
#include "frontend/timing_notes.h"

namespace kelto1 {

void TimingNotes::KeyDown(bool ctrl, bool escape, bool on_title, uint64_t at) {
  if (escape) end_asked_at_ = at;
  // Only Ctrl on the title screen starts a race; any other key after it, or Ctrl as the
  // brake in a race, starts nothing to time.
  ctrl_at_ = ctrl && on_title ? at : 0;
}

std::string TimingNotes::Banner(bool on_screen, uint64_t at) {
  if (on_screen && banner_at_ == 0) {
    banner_at_ = at;
    timed_ctrl_ = ctrl_at_;
    ctrl_at_ = 0;
    return {};
  }
  if (on_screen || banner_at_ == 0) return {};
  const uint64_t shown = banner_at_, ctrl = timed_ctrl_;
  banner_at_ = timed_ctrl_ = 0;
  if (ctrl == 0 || shown < ctrl || at < shown) return {};
  return "kelto1: timings: GET READY banner on screen " + std::to_string(shown - ctrl) + " ms after Ctrl, gone " +
         std::to_string(at - ctrl) + " ms after Ctrl";
}

std::string TimingNotes::Ended(uint64_t at) const {
  if (end_asked_at_ == 0 || at < end_asked_at_) return {};
  return "kelto1: timings: settings saved and the game ended " + std::to_string(at - end_asked_at_) +
         " ms after the request to end";
}

}  // namespace kelto1
