// kelto1-board bench: the board's figures on this machine.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

namespace kelto1::board {

// replays: the first is timed as "a two-minute race"; all of them are submitted to a
// board started for the purpose on loopback.
int RunBench(const std::vector<std::string>& replays, const BoardConfig& config);

}  // namespace kelto1::board
