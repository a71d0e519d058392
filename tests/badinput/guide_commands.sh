#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The unattended runs that README.md shows, run as written on the sample
# games: each block must end with status 0 and write its output file.
#   guide_commands.sh QUILLON_BINARY README SAMPLE_FILE
set -u
binary=$(realpath "$1")
readme=$2
sample=$3
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-guide-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$binary" "$work/bin/quillon"

# The shell blocks of the section on unattended runs, each one script; the
# blocks stand apart by an empty line.
awk '/^## Unattended runs/ { on = 1; next } /^## / { on = 0 }
     on && /^```sh/ { inside = 1; next } inside && /^```/ { inside = 0; print ""; next }
     on && inside' "$readme" > "$work/commands"
count=$(grep -c . "$work/commands")
[ "$count" -ge 2 ] || { echo "FAIL: found $count commands in the README"; exit 1; }

failed=0
n=0
block=""
check_block() {
  [ -n "$block" ] || return
  n=$((n + 1))
  run="$work/run$n"
  mkdir "$run"
  cp "$sample" "$run/Trial.txt"
  cp "$sample" "$run/games.pgn"
  # The commands assume a folder that has seen a run (no settings notice).
  (cd "$run" && printf '\n\n\nq\n' | "$binary" > /dev/null)
  (cd "$run" && PATH="$work/bin:$PATH" bash -e -c "$block" > out.txt 2> err.txt)
  status=$?
  problem=""
  [ "$status" -eq 0 ] || problem="exit status $status"
  # A dialogue ends at its final wait and says so on standard output; an
  # unattended run says its end line on standard error.
  if grep -q -e '--batch' <<< "$block"; then
    grep -a -q -E '^ File [^ ]+ written with [0-9]+ games' "$run/err.txt" ||
      problem="${problem:+$problem; }no output written"
    if grep -q '^jq' <<< "$block"; then
      [ -s "$run/out.txt" ] || problem="${problem:+$problem; }jq printed nothing"
    fi
  else
    grep -a -q -F ' Done. Press Enter to exit... ' "$run/out.txt" || problem="${problem:+$problem; }no end"
    grep -a -q -E '^ File TrialOut.txt written with [0-9]+ games' "$run/out.txt" ||
      problem="${problem:+$problem; }no output written"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL [$block]: $problem"; tail -c 1200 "$run/out.txt"; tail -c 600 "$run/err.txt"; echo
    failed=1
  else
    echo "ok   [$block]"
  fi
  block=""
}
while IFS= read -r command; do
  if [ -z "$command" ]; then check_block; continue; fi
  block="${block:+$block
}$command"
done < "$work/commands"
check_block
exit $failed
