#!/usr/bin/env bash
# Builds the records board and the browser edition, and runs the board on
# http://localhost:8080 (board.sh PORT for another port): the API under /api/v1/, the
# board page at /board/, the game at /. Its database is board-data/board.db (BOARD_DATA to
# put it elsewhere). Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install_deps.sh board
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target kelto1-board kelto1-board-verifier
scripts/build_web.sh kelto1-web kelto1_web_release
port=${1:-8080}
data=${BOARD_DATA:-board-data}
mkdir -p "$data"
echo "The Kelto1 board: http://localhost:$port/board/ (the game at http://localhost:$port/; database $data/board.db)"
exec build/kelto1-board --listen "127.0.0.1:$port" --database "sqlite:$data/board.db" \
  --site build-web/site --page build/board-page
