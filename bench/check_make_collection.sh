#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Smoke check of bench/make_collection.py, small enough for every test run:
# the file it writes does not depend on the number of processes, holds the
# games it was asked for, and holds every kind of game it promises.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$here/make_collection.py" 1500 --jobs 1 > "$dir/one.pgn"
python3 "$here/make_collection.py" 1500 --jobs 3 > "$dir/three.pgn"
cmp "$dir/one.pgn" "$dir/three.pgn" || { echo "the file depends on --jobs"; exit 1; }
games=$(grep -c '^\[Event ' "$dir/one.pgn")
[ "$games" -eq 1500 ] || { echo "1500 games asked for, $games written"; exit 1; }
fail=0
check() {  # what awk-condition-on-a-game
  if ! awk -v RS='\n\n\\[' "$2 { found = 1 } END { exit !found }" "$dir/one.pgn"; then
    echo "no $1 in the collection"
    fail=1
  fi
}
check "forfeit" '/\]\n\n(1-0|0-1|1\/2-1\/2)$/ || /\]\n\n(1-0|0-1|1\/2-1\/2)\n$/'
check "online copy" '/\[%clk /'
check "partial copy" '/\[Result "\*"\]/'
check "long annotated game" 'length($0) > 9000'
check "copy with a poorer header" '/\[Date "[0-9]+\.\?\?\.\?\?"\]/'
plain=$(python3 "$here/make_collection.py" 1500 --plain |
  awk -v RS='\n\n\\[' 'length($0) > 8900 || /\]\n\n(1-0|0-1|1\/2-1\/2)\n*$/ { n++ } END { print n + 0 }')
[ "$plain" -eq 0 ] || { echo "--plain left $plain forfeits or long games in"; fail=1; }
exit $fail
