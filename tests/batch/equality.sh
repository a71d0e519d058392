#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An unattended run makes the choices of a person who accepts every
# default: each case runs the real program twice on the corpus file of the
# golden runs, once with --batch and once answering the dialogue with
# scripted replies, and the output, the resolve file and the dropped games
# must be the same bytes. The unattended run must leave no settings file.
#   equality.sh BINARY SHARED_DIR
set -u
binary=$1
case "$binary" in /*) ;; *) binary="$PWD/$binary" ;; esac
shared=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-equality-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$here/../golden/make_input.sh" "$shared/corpus" > "$work/Trial.txt" ||
  { echo "cannot make the input"; exit 1; }

# The settings message, the input and output names; the macro letter (or
# Enter) follows, then Enter at each text the reader does not take as a
# game (as many as the batch run named on standard error).
start() {
  printf '\n\n\n%s\n' "$1"
  for _ in $(seq "$not_taken"); do printf '\n'; done
}
# Page after page accepted: "a" at each page that needs a look, "y" at the
# last ("y" and Enter elsewhere do no harm).
accept_pages() { start A; for _ in $(seq 400); do printf 'A\ny\n\ny\n'; done; }
# Rule $2 installed with "o" at the first set of macro $1, auto mode
# started with "a"; where the rule cannot decide, Enter, then "a" again.
rule_sets() { start "$1"; printf 'o\n%s\n' "$2"; for _ in $(seq 600); do printf 'a\n\n'; done; }
# Typed keys: Enter at the macro prompts, the keys, Enter, the duplicate
# count, then Enter (keep all) at every group.
typed_keys() {
  start ''; printf '\n'; printf '%s\n' "$@"; printf '\n%s\n' "$dup"
  for _ in $(seq 1500); do printf '\n'; done
}

failed=0
# Options both runs of a case are started with (--merge).
both=()
run_case() {  # name, replies function and its arguments, --, batch options
  local name=$1; shift
  local replies=()
  while [ "$1" != -- ]; do replies+=("$1"); shift; done
  shift
  local a="$work/$name-dialogue" b="$work/$name-batch"
  mkdir -p "$a" "$b"
  cp "$work/Trial.txt" "$a/" && cp "$work/Trial.txt" "$b/"
  (cd "$b" && QUILLON_TEST_SEED=7 "$binary" --batch "${both[@]}" "$@" Trial.txt --dropped gone.txt \
     > stdout.txt 2> stderr.txt < /dev/null)
  local status_b=$?
  not_taken=$(grep -c '^ Text [0-9]* at line ' "$b/stderr.txt")
  (cd "$a" && "${replies[@]}" | QUILLON_TEST_SEED=7 "$binary" "${both[@]}" --dropped gone.txt \
     > stdout.txt 2> stderr.txt)
  local status_a=$?
  if [ "$status_a" != 0 ] || [ "$status_b" != 0 ]; then
    echo "$name: exit statuses $status_a (dialogue) and $status_b (batch)"
    tail -n 5 "$b/stderr.txt"
    failed=1
    return
  fi
  for f in TrialOut.txt Resolve.txt gone.txt; do
    if [ -f "$a/$f" ] || [ -f "$b/$f" ]; then
      if ! cmp -s "$a/$f" "$b/$f"; then
        echo "$name: $f differs between the dialogue and the batch run"
        diff -a "$a/$f" "$b/$f" | head -n 10
        failed=1
      fi
    fi
  done
  [ -f "$b/Quillon.INI" ] && { echo "$name: the batch run wrote a settings file"; failed=1; }
  [ -s "$b/stdout.txt" ] && { echo "$name: the batch run wrote to standard output"; failed=1; }
  local kept dropped
  kept=$(grep -c "^\[White " "$b/TrialOut.txt")
  dropped=0; [ -f "$b/gone.txt" ] && dropped=$(grep -c "^\[White " "$b/gone.txt")
  echo "$name: same files ($kept games kept, $dropped dropped)"
}

dup=0
run_case macro-a accept_pages -- --macro A --accept --accept-doubtful
both=(--merge)
run_case macro-a-merge accept_pages -- --macro A --accept --accept-doubtful
both=()
run_case macro-b-rule-2 rule_sets B 2 -- --macro B --rule 2
run_case macro-c-rule-1 rule_sets C 1 -- --macro C --rule 1
run_case macro-c-rule-3 rule_sets C 3 -- --macro C --rule 3
run_case macro-d-rule-4 rule_sets D 4 -- --macro D --rule 4
run_case typed-keys typed_keys White Date -- --keys White,Date
dup=2
run_case typed-keys-dups typed_keys White 'Date 1-4' -- --keys 'White,Date 1-4' --dup-keys 2
exit $failed
