// `kelto1-board submit`: sends a replay to a board as a game would, waits for the verdict
// and ends its output with one line of key=value words.
#pragma once

#include <string>

namespace kelto1::board {

struct SubmitOptions {
  std::string board;  // http://HOST:PORT
  std::string name;   // for a new key, or a new name for the key
  std::string key_file = "board.key";
  std::string ticket;  // the race ticket taken when the race started, if any
  std::string replay;
  int max_wait_seconds = 300;
};

// Returns 0 accepted, 1 refused, 2 when the board could not be asked.
int SubmitReplay(const SubmitOptions& o);
// Asks the board for a race ticket and prints it; 0, or 2 when it could not.
int TakeTicket(const std::string& board);

}  // namespace kelto1::board
