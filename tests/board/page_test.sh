#!/usr/bin/env bash
# The board page in headless Chromium, served by a real board on loopback with the built
# browser edition (build-web/site, scripts/build_web.sh) and races sent to it.
# usage: page_test.sh KELTO1_BOARD KELTO1_SIM BOARD_FORGE PLANTED_VERIFIER (77: no site)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$root/build-web/site
[ -f "$site/kelto1.js" ] || { echo "no browser edition in $site (scripts/build_web.sh): skipped"; exit 77; }
[ -d "$root/tests/web/node_modules/puppeteer-core" ] || { echo "no puppeteer-core (scripts/install_web_deps.sh test): skipped"; exit 77; }
start_board page --database "sqlite:$work/page.db" --wall-ms 60000 --cpu-seconds 30 --site "$site" --page "$(dirname "$board")/board-page"
record golden racing_overtakes
record wreck motorbike_wreck
"$forge" record --car MotorBike --demo "$demos/motorbike_wreck.demo" --delay 5 "$work/slowed.k1r"
for race in wreck golden slowed; do
  "$board" submit --board "$url_page" --name Pacer --key "$work/key" "$work/$race.k1r" | tail -n 1
done
node "$(dirname "$0")/page_test.js" "$url_page" Pacer
