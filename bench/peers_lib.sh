# SPDX-License-Identifier: GPL-3.0-or-later
# What bench/compare-peers and bench/scale-fit share: the release build,
# the working folder with its settings file, one timed run, the replies of
# the macro and typed-key runs, and the generated collections. Sourced
# after scripts/lib.sh, with `root` set; defines build, quillon and work.

export LC_ALL=C
build="$root/build-peers"
mkdir -p "$build"
{ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF &&
    cmake --build "$build" -j "$(quillon_jobs)" --target quillon; } > "$build/build.log" 2>&1 ||
  { tail -n 30 "$build/build.log"; echo "the release build failed"; exit 1; }
# QUILLON_BINARY times another build instead (the release build is still made).
quillon=${QUILLON_BINARY:-$build/quillon}
work="$build/peers"
mkdir -p "$work"

# A settings file from five earlier runs, so no first-run notice asks for a
# reply or waits. Any short file serves as the input of those runs.
settings="$work/settings"
rm -rf "$settings" && mkdir "$settings"
cp "$root/../shared/corpus/WorldChamp1886.pgn" "$settings/Trial.txt"
(cd "$settings" && printf '\n\n\nq\n' | "$quillon" >/dev/null &&
   for _ in 1 2 3 4; do printf '\n\nq\n' | "$quillon" >/dev/null; done)

# What starting a run costs the harness (a fresh folder, the shell,
# /usr/bin/time), taken off every time once measure_start_up has run.
START_UP=0

# One run in a fresh folder holding Trial.txt (a link to the input) and the
# settings. Sets SECONDS_TAKEN (less START_UP) and PEAK_KIB; the transcript
# stays in $work/run/.stdout.
run_one() {  # input replies-file command...
  local input=$1 replies=$2
  shift 2
  local dir="$work/run"
  rm -rf "$dir" && mkdir "$dir"
  cp "$settings/Quillon.INI" "$dir/"
  ln "$input" "$dir/Trial.txt"
  local start end
  start=$(date +%s%N)
  (cd "$dir" && QUILLON_TEST_SEED=1 /usr/bin/time -v -o "$dir/.time" "$@" \
     < "$replies" > "$dir/.stdout" 2> "$dir/.stderr") ||
    { echo "failed: $* (see $dir)"; exit 1; }
  end=$(date +%s%N)
  SECONDS_TAKEN=$(awk -v a="$start" -v b="$end" -v s="$START_UP" \
    'BEGIN { t = (b - a) / 1e9 - s; printf "%.4f", (t > 0.0001 ? t : 0.0001) }')
  PEAK_KIB=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/.time")
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Sets START_UP to the median of RUNS runs of /bin/true through run_one.
measure_start_up() {  # runs
  local overhead=() i
  START_UP=0
  for ((i = 0; i < $1; i++)); do
    run_one "$settings/Trial.txt" /dev/null true
    overhead+=("$SECONDS_TAKEN")
  done
  START_UP=$(median "${overhead[@]}")
}

# A quillon run must end with its summary of the output file.
check_quillon() {  # label
  grep -q ' File TrialOut.txt written with ' "$work/run/.stdout" ||
    { echo "quillon did not write its output in run '$1' (see $work/run)"; exit 1; }
}

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Replies of a macro A run: the default files, macro A, Enter at the reader's
# notice that it stopped at its game limit when the program shows one, then
# "a" (accept pages automatically) at every page prompt before the last
# page, which is accepted with Enter and confirmed; Enter at the end. How
# many prompts come before the last page, and whether the notice comes, is
# learnt from one run. Sets NOTICE to the notice's reply ("" or a newline).
repeat_line() { awk -v line="$1" -v n="$2" 'BEGIN { for (i = 0; i < n; i++) print line }'; }

macro_a_replies() {  # input out-file
  local probe="$work/probe-a.txt" games
  games=$(grep -c '^\[Event ' "$1" || true)
  { printf '\n\nA\n'; repeat_line a $((games + 10)); } > "$probe"
  run_one "$1" "$probe" "$quillon"
  NOTICE=""
  if grep -q 'Balance ignored' "$work/run/.stdout"; then NOTICE=$'\n'; fi
  local prompts
  prompts=$(awk '{ c = gsub(/ Page:[0-9]+ \(Enter\)-accept/, "&"); n += c; if (last && c) { print n; exit } }
                 /\*\*\*\*Last Page\*\*\*\*/ { last = 1 }' \
            "$work/run/.stdout")
  [ -n "$prompts" ] || { echo "no last page found in the macro A probe (see $work/run)"; exit 1; }
  { printf '\n\nA\n%s' "$NOTICE"; repeat_line a $((prompts - 1)); printf '\ny\n\n'; } > "$2"
}

# Replies of the other runs on an input whose macro A replies were just made
# (so NOTICE is known), as PREFIX-c.txt, PREFIX-d.txt and PREFIX-keys.txt.
# Macro C or D: at the first set the options install the random rule ("o",
# "1"), and "a" runs it to the end of the file; Enter at the end. Typed keys:
# White, then Date, no duplicate check.
other_replies() {  # prefix
  printf '\n\nC\n%so\n1\na\n\n' "$NOTICE" > "$1-c.txt"
  printf '\n\nD\n%so\n1\na\n\n' "$NOTICE" > "$1-d.txt"
  printf '\n\n\n%s\nWhite\nDate\n\n\n\n' "$NOTICE" > "$1-keys.txt"
}

# The collection of GAMES games from bench/make_collection.py, made once and
# again only when the generator changed. Sets COLLECTION to its path. With
# COLLECTION_PLAIN=1, the plain collection (make_collection.py --plain).
collection() {  # games
  local plain=()
  COLLECTION="$work/collection-$1.pgn"
  if [ "${COLLECTION_PLAIN:-0}" = 1 ]; then
    plain=(--plain)
    COLLECTION="$work/collection-$1-plain.pgn"
  fi
  if [ ! -s "$COLLECTION" ] || [ "$root/bench/make_collection.py" -nt "$COLLECTION" ]; then
    echo "Writing the $1-game collection..."
    python3 "$root/bench/make_collection.py" "$1" "${plain[@]}" --jobs "$(quillon_jobs)" > "$COLLECTION.new"
    mv "$COLLECTION.new" "$COLLECTION"
  fi
}
