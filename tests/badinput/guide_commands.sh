#!/usr/bin/env bash
# The unattended runs that README.md shows, run as written on the sample
# games: each must reach the end of the run and write the output file.
#   guide_commands.sh QUILLON_BINARY README SAMPLE_FILE
set -u
binary=$(realpath "$1")
readme=$2
sample=$3
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-guide-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$binary" "$work/bin/quillon"

# The shell blocks of the section on unattended runs.
awk '/^## Unattended runs/ { on = 1; next } /^## / { on = 0 }
     on && /^```sh/ { inside = 1; next } inside && /^```/ { inside = 0; next }
     on && inside' "$readme" > "$work/commands"
count=$(grep -c . "$work/commands")
[ "$count" -ge 2 ] || { echo "FAIL: found $count commands in the README"; exit 1; }

failed=0
n=0
while IFS= read -r command; do
  [ -n "$command" ] || continue
  n=$((n + 1))
  run="$work/run$n"
  mkdir "$run"
  cp "$sample" "$run/Trial.txt"
  # The commands assume a folder that has seen a run (no settings notice).
  (cd "$run" && printf '\n\n\nq\n' | "$binary" > /dev/null)
  (cd "$run" && PATH="$work/bin:$PATH" bash -c "$command" > out.txt 2> err.txt)
  status=$?
  problem=""
  [ "$status" -eq 0 ] || problem="exit status $status"
  grep -a -q -F ' Done. Press Enter to exit... ' "$run/out.txt" || problem="${problem:+$problem; }no end"
  grep -a -q -E '^ File TrialOut.txt written with [0-9]+ games' "$run/out.txt" ||
    problem="${problem:+$problem; }no output written"
  if [ -n "$problem" ]; then
    echo "FAIL [$command]: $problem"; tail -c 1200 "$run/out.txt"; echo
    failed=1
  fi
done < "$work/commands"
exit $failed
