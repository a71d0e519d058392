#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The HTML report in a real browser: unattended runs write the report of the
# demo files (full copies, moves-only copies, fuzzy sets with their bars), a
# dialogue writes it for the sample, and unattended runs write it for a
# generated collection (the corpus with copies of its games, and two
# copies of a game whose tags hold markup); headless Chromium loads each page
# and browser_check.py checks what a reader sees: no error in the browser
# console, as many group blocks as the JSON report of the same run counts,
# typing a player's name in the filter leaves exactly that player's groups,
# and the markup in the tags shows as text.
#   report_browser_test.sh QUILLON SOURCE_DIR CORPUS_DIR
set -euo pipefail
quillon=$(realpath "$1")
source_dir=$(realpath "$2")
corpus=$(realpath "$3")
. "$source_dir/scripts/lib.sh"
quillon_need_packages chromium python3
checker="$source_dir/tests/browser/browser_check.py"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT
started=$(date +%s)
hostile='<script>window.__quillon_pwned=1</script><img src=x onerror=window.__quillon_pwned=2>'

# report NAME INPUT OPTION...: a batch run of INPUT writing NAME.jsonl and
# NAME.html in the folder $work/NAME.
report() {
  local name=$1 input=$2 status=0
  shift 2
  mkdir "$work/$name"
  cp "$input" "$work/$name/"
  (cd "$work/$name" && "$quillon" --batch "$@" --report "$name.jsonl" --report-html "$name.html" \
     "$(basename "$input")" </dev/null >/dev/null 2>"$name.err") || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: the run $name ended with status $status"
    cat "$work/$name/$name.err"
    exit 1
  fi
}

# The JSON report's group count, and a player to filter for: the White
# surname in grouped games found in the fewest groups, so the filter has
# something to leave out.
groups_of() {
  python3 -c 'import json, sys; print(json.loads(open(sys.argv[1]).readline())["counts"]["groups"])' "$1"
}
player_of() {
  python3 - "$1" <<'PY'
import json, sys
groups = {}
for line in open(sys.argv[1]):
    game = json.loads(line)
    if game.get("type") == "game" and game.get("group") and game.get("white"):
        name = game["white"].split(",")[0].split()[0]
        if len(name) > 3 and name.isalpha():
            groups.setdefault(name, set()).add(game["group"]["number"])
print(min(sorted(groups), key=lambda name: len(groups[name])))
PY
}

failed=0
check() {
  local name=$1 folder="$work/$1"
  shift
  local groups player
  groups=$(groups_of "$folder/$name.jsonl")
  player=$(player_of "$folder/$name.jsonl")
  echo "== $name: $groups groups, filter for '$player'"
  python3 "$checker" check "$folder/$name.html" --groups "$groups" --player "$player" "$@" \
    || failed=1
}

demo="$source_dir/demo"
report demo-a "$demo/Trial.txt" --macro A --accept
check demo-a
report demo-c "$demo/Trial.txt" --macro C --rule 4
check demo-c
report demo-online "$demo/Online.pgn" --macro A --moves-only --accept --accept-doubtful
check demo-online

# The same page from a dialogue: macro A typed at its prompt, the page
# accepted with Enter.
mkdir "$work/dialogue"
cp "$demo/Trial.txt" "$work/dialogue/"
(cd "$work/dialogue" && printf '\n\n\nA\n\ny\n\n' |
   "$quillon" --report dialogue.jsonl --report-html dialogue.html Trial.txt >dialogue.out 2>&1) ||
  { echo "FAIL: the dialogue ended with status $?"; exit 1; }
check dialogue

# A generated collection: the corpus runs' input, and a game twice whose
# tags are markup.
bash "$source_dir/tests/golden/make_input.sh" "$corpus" > "$work/Collection.pgn"
for copy in 1 2; do
  printf '[Event "Hostile %s"]\r\n[White "%s"]\r\n[Black "Zyx, Quentin"]\r\n[Result "1-0"]\r\n\r\n1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Qxf7# 1-0\r\n\r\n' \
    "$copy" "$hostile" >> "$work/Collection.pgn"
done
report collection-a "$work/Collection.pgn" --macro A --accept
check collection-a --hostile "$hostile"
report collection-b "$work/Collection.pgn" --macro B --rule 2
check collection-b

echo "browser test took $(( $(date +%s) - started )) s"
exit $failed
