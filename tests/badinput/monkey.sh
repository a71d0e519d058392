#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Random replies, drawn from the words the dialogues understand and some they
# do not, typed into whole runs of the real program on the sample games and
# on a file with many duplicates. No reply is "q", so every run ends when its
# replies run out (or earlier, at its end); none may crash, report a sanitizer
# error, stop with an internal error, or change its input.
#   monkey.sh QUILLON_BINARY SAMPLE_FILE CORPUS_DIR FIRST_SEED RUNS
set -u
binary=$(realpath "$1")
sample=$2
corpus=$3
first_seed=$4
runs=$5

work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-monkey-XXXXXX")
[ "${QUILLON_KEEP:-0}" = 1 ] && echo "working folder: $work" || trap 'rm -rf "$work"' EXIT
cp "$sample" "$work/sample.pgn"
# Each game of a small real file twice, with a few headers changed, so every
# macro finds groups.
sed -e 's/^\[Round "\(.*\)"\]/[Round "\1"]\n[Annotator "copy"]/' "$corpus/WorldChamp1886.pgn" \
  > "$work/copies.pgn"
cat "$corpus/WorldChamp1886.pgn" >> "$work/copies.pgn"

# Replies for one run: the file selection defaults, a start letter, then
# words of the dialogues at random.
replies() {  # seed
  awk -v seed="$1" 'BEGIN {
    srand(seed)
    n = split("|||a|A|y|n|Y|N|1|2|3|4|7|9|0|1 2|2 3|1 r|3 e s|1 s 2|g|g 2|G 99|h|H|o|O|r|R|x|i|" \
              "s|s a|s 2|e s|e d|o s|g r|g r 2|g ln|Zz|*|**|    x|<+>|a 3|a 1|2-3|#2,#3|d|" \
              "White|Black 5|Nota 21-24|Rand|Inve|Head 1-10|ECO 1-3|1h|2h|3h|4h|-5|99999|" \
              "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx|" \
              "Resolve2.txt|m|M|b|B|c|C|D", words, "|")
    letters = " ABCD"
    printf "\n\n\n%s\n", substr(letters, int(rand() * 5) + 1, 1)
    for (i = 0; i < 300; i++) print words[int(rand() * n) + 1]
  }'
}

failed=0
for ((seed = first_seed; seed < first_seed + runs; seed++)); do
  for input in sample copies; do
    run="$work/run-$seed-$input"
    mkdir "$run"
    cp "$work/$input.pgn" "$run/Trial.txt"
    want=$(sha256sum < "$run/Trial.txt")
    replies "$seed" > "$run/.replies"
    (cd "$run" && QUILLON_TEST_SEED=$seed timeout -k 5 120 "$binary" < .replies > .stdout 2> .stderr)
    status=$?
    problem=""
    grep -q -E 'runtime error|AddressSanitizer|LeakSanitizer' "$run/.stderr" && problem="sanitizer report"
    grep -a -q -F 'Terminating Error' "$run/.stdout" &&
      problem="internal error: $(grep -a -F 'Terminating Error' "$run/.stdout" | head -n 1)"
    [ "$status" -eq 0 ] || problem="${problem:+$problem; }exit status $status"
    [ "$(sha256sum < "$run/Trial.txt")" = "$want" ] || problem="${problem:+$problem; }input changed"
    if [ -n "$problem" ]; then
      echo "FAIL [seed $seed, $input]: $problem"
      echo "--- replies: $(tr '\n' '|' < "$run/.replies" | head -c 600)"
      echo "--- last lines:"; tail -c 1500 "$run/.stdout"; echo
      head -n 20 "$run/.stderr"
      failed=1
    fi
    [ "${QUILLON_KEEP:-0}" = 1 ] || rm -rf "$run"
  done
done
exit $failed
