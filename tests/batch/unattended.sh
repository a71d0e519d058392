#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unattended runs through the real binary on the sample file: every exit
# status, wrong and conflicting options (one line on standard error naming
# the option, status 2, nothing read or written), a closed standard input
# and a terminal attached (nothing read, nothing waited for).
#   unattended.sh BINARY SAMPLE_FILE
set -u
binary=$1
case "$binary" in /*) ;; *) binary="$PWD/$binary" ;; esac
sample=$2
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-unattended-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
n=0

# A fresh folder holding the sample as games.pgn and an old output.
fresh() {
  n=$((n + 1))
  dir="$work/$n"
  mkdir -p "$dir" && cp "$sample" "$dir/games.pgn" && printf 'old\r\n' > "$dir/old.pgn"
}
listing() { (cd "$dir" && find . -type f | sort | xargs sha256sum); }

# Status 2: each a wrong command line; the folder must stay as it was.
wrong() {  # expected line, arguments...
  local line=$1; shift
  fresh
  local before after
  before=$(listing)
  (cd "$dir" && "$binary" "$@" < /dev/null > stdout.txt 2> stderr.txt)
  local status=$?
  after=$( (cd "$dir" && find . -type f ! -name stdout.txt ! -name stderr.txt | sort | xargs sha256sum) )
  local said
  said=$(cat "$dir/stderr.txt")
  if [ "$status" != 2 ] || [ "$said" != "quillon: $line" ] || [ "$before" != "$after" ]; then
    echo "FAIL $*: status $status, said [$said], expected [quillon: $line]"
    [ "$before" != "$after" ] && echo "  the folder changed"
    failed=1
  else
    echo "ok   $* -> status 2, $line"
  fi
}
wrong "unknown option --bogus" --batch --macro A --bogus games.pgn
wrong "unknown option -v" -v games.pgn
wrong "--batch needs --macro or --keys" --batch games.pgn
wrong "--macro takes A, B, C or D, not \"X\"" --batch --macro X games.pgn
wrong "--rule takes 1, 2, 3 or 4, not \"0\"" --batch --macro C --rule 0 games.pgn
wrong "--output needs a value" --batch --macro A games.pgn --output
wrong "--macro needs --batch" --macro A games.pgn
wrong "--macro and --keys do not go together" --batch --macro A --keys White games.pgn
wrong "--accept is for macro A (use --rule for B, C and D)" --batch --macro C --accept games.pgn
wrong "--rule is for macros B, C and D (use --accept for A)" --batch --macro A --rule 2 games.pgn
wrong "--merge joins the copies of macro A only" --batch --macro C --merge games.pgn
wrong "--append and --replace do not go together" --batch --macro A --append --replace games.pgn
wrong "--batch needs the input file" --batch --macro A
wrong "old.pgn exists: give --append or --replace" --batch --macro A --output old.pgn games.pgn
wrong "--output games.pgn is the input: use --write-back to write over it" \
  --batch --macro A --output games.pgn games.pgn
wrong "--report old.pgn names a file the run reads or writes already" \
  --batch --macro A --output old.pgn --replace --report old.pgn games.pgn
wrong "--report-html games.pgn names a file the run reads or writes already" \
  --batch --macro A --report-html games.pgn games.pgn
wrong "--report-html r.out names a file the run reads or writes already" \
  --batch --macro A --report r.out --report-html r.out games.pgn
wrong "output sub/out.pgn has bad path" --batch --macro A --output sub/out.pgn games.pgn
wrong "--resolve TrialOut.txt names a file the run reads or writes already" \
  --batch --macro A --resolve TrialOut.txt games.pgn
wrong "old.pgn exists: give --append or --replace" --batch --macro A --dropped old.pgn games.pgn

# The other statuses.
status_of() {  # expected status, what, arguments...
  local want=$1 what=$2; shift 2
  (cd "$dir" && "$binary" "$@" < /dev/null > stdout.txt 2> stderr.txt)
  local status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $what: status $status, expected $want"; tail -n 3 "$dir/stderr.txt"; failed=1
  else
    echo "ok   $what -> status $want"
  fi
}
fresh; status_of 0 "a plain run" --batch --macro A --accept games.pgn
[ -f "$dir/TrialOut.txt" ] && [ ! -e "$dir/Quillon.INI" ] && [ ! -s "$dir/stdout.txt" ] ||
  { echo "FAIL the plain run: no output, a settings file or standard output"; failed=1; }
fresh; status_of 3 "a missing input" --batch --macro A missing.pgn
grep -qx "quillon: input file missing.pgn does not exist" "$dir/stderr.txt" ||
  { echo "FAIL the missing input is not named"; failed=1; }
fresh; : > "$dir/empty.pgn"
status_of 3 "an empty input" --batch --macro A --output old.pgn --replace empty.pgn
[ "$(cat "$dir/old.pgn")" = $'old\r' ] ||
  { echo "FAIL an empty input replaced the output"; failed=1; }
grep -q "No game was read: old.pgn is not written" "$dir/stderr.txt" ||
  { echo "FAIL the end line does not say that nothing was written"; failed=1; }
fresh
# A text that is no game makes writing back lose it: the run stops before
# anything is written.
{ printf 'not a game 1-0\n\n'; cat "$sample"; } > "$dir/mixed.pgn"
cp "$dir/mixed.pgn" "$dir/mixed.before"
status_of 1 "a stop before writing back" --batch --macro A --accept --write-back mixed.pgn
grep -qx "quillon: input mixed.pgn holds text that was not taken as a game and is not written back" \
  "$dir/stderr.txt" && cmp -s "$dir/mixed.pgn" "$dir/mixed.before" ||
  { echo "FAIL the stop is not said, or the input changed"; failed=1; }

# Nothing is read from standard input, closed or a terminal.
fresh
(cd "$dir" && "$binary" --batch --macro A --accept games.pgn 0<&- > stdout.txt 2> stderr.txt)
status=$?
[ "$status" = 0 ] && [ -f "$dir/TrialOut.txt" ] && echo "ok   standard input closed" ||
  { echo "FAIL standard input closed: status $status"; failed=1; }
fresh
(cd "$dir" && printf 'q\nq\n' | "$binary" --batch --macro A --accept games.pgn > stdout.txt 2> stderr.txt)
status=$?
[ "$status" = 0 ] && [ -f "$dir/TrialOut.txt" ] && echo "ok   replies piped in are not read" ||
  { echo "FAIL replies piped in: status $status"; failed=1; }
fresh
# A terminal on standard input that nobody types into: the run must not
# wait for it.
(cd "$dir" && timeout 60 script -qec "'$binary' --batch --macro A --accept games.pgn" /dev/null \
   > stdout.txt 2>&1 < /dev/null)
status=$?
[ "$status" = 0 ] && [ -f "$dir/TrialOut.txt" ] && echo "ok   a terminal attached, nothing waited for" ||
  { echo "FAIL a terminal attached: status $status"; failed=1; }
exit $failed
