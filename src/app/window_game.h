// The game in an edition's own window, the same for every edition that has one: the
// command line, start-up, a replay watched with --replay, then the 20 ms timer that
// drives the idle loop, with the window's events handled between its ticks and F2 and F3
// on the title screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frontend/window_platform.h"

namespace kelto1 {

struct WindowEdition {
  // The folder the program was started from.
  std::function<std::string()> program_folder;
  // Opens the window (hidden until the game first paints it); nothing, with the reason
  // in error, when it cannot be made.
  std::function<std::unique_ptr<WindowPlatform>(std::string& error)> open;
  // A value out of its field's range is clamped in play and told once, rather than
  // stopping the program as a debugging build does.
  bool clamp_range_faults = true;
};

// The program's main: what it returns is the program's exit status.
int RunWindowGame(int argc, char** argv, const WindowEdition& edition);

}  // namespace kelto1
