// The board's own race of a submitted replay: read through the game's checked decoder,
// raced to its end by the headless core, and described by what that race produced. No
// field of the file is taken on trust: the vehicle is the text the race was driven with,
// the rank, places, distance and frames are read off the verifier's own game.
#pragma once

#include <cstdint>
#include <vector>

#include "board/verdict.h"

namespace kelto1::board {

Verdict VerifyReplay(const std::vector<uint8_t>& file);

}  // namespace kelto1::board
