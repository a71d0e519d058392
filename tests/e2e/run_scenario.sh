#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one scenario folder against the real binary:
#   description.txt   one line: what the scenario checks
#   inputs.txt        optional; shared inputs copied into a fresh working
#                     folder, one a line: the name of a file in ../inputs/,
#                     then optionally the name it gets there (default: the
#                     same); lines starting with "#" are comments
#   input/            optional; files of this scenario only, copied there too
#   setup.sh          optional; run in the working folder first (SHARED and
#                     SCENARIO are set), e.g. to copy real games from the corpus;
#                     its exit status 77 skips the scenario (one that cannot be
#                     set up on this machine, such as an unreadable file for root)
#   unprivileged      optional; the program runs as the user nobody when the
#                     tests run as root, so that permission bits hold (root
#                     may read and write anything); the working folder is
#                     given to nobody for it
#   args.txt          optional; command-line arguments, one a line
#   program.txt       optional; the path the program is started by (a link to
#                     the binary is put there), e.g. bin/quillon for a start
#                     by relative path; without it the program is started by
#                     its absolute path in the build folder
#   In args.txt and program.txt {work} stands for the working folder, and in
#   the transcripts the working folder's path is shown as {work}.
#   seed.txt          optional; fixes the random source
#   replies.txt       what the user types, one reply a line; a line starting
#                     with "#" is a comment and is not typed (a reply that
#                     starts with "#" is written "\#")
#   expected/stdout.txt   the transcript, byte for byte
#   expected/stderr.txt   optional; the message window text
#   expected/status       optional; the exit status (default 0)
#   expected/<file>   each other file must exist in the working folder with
#                     exactly these bytes
#   absent.txt        optional; names of files that must not exist afterwards
#
# With --record OUT first, nothing is compared: the transcripts, the exit
# status and every file the run wrote or changed (and each file expected/
# names) go to the folder OUT, and the difference from expected/ is shown,
# so that a reviewed change can be copied into expected/
# (scripts/record-scenario does this for a scenario by name).
set -u
record=
if [ "${1:-}" = --record ]; then record=$2; shift 2; fi
binary=$1
scenario=$2
shared=$3
inputs=$(cd "$(dirname "$0")" && pwd)/inputs

work=$(mktemp -d /tmp/quillon-e2e-XXXXXX)
before=$(mktemp /tmp/quillon-e2e-before-XXXXXX)
replies=$(mktemp /tmp/quillon-e2e-replies-XXXXXX)
trap 'rm -rf "$work" "$before" "$replies"' EXIT

[ -f "$scenario/description.txt" ] && echo "Checks: $(head -n 1 "$scenario/description.txt")"

if [ -f "$scenario/inputs.txt" ]; then
  while read -r name as || [ -n "$name" ]; do
    case "$name" in ''|'#'*) continue ;; esac
    cp "$inputs/$name" "$work/${as:-$name}" ||
      { echo "shared input $name (inputs.txt) cannot be copied"; exit 1; }
  done < "$scenario/inputs.txt"
fi
if [ -d "$scenario/input" ]; then
  cp -R "$scenario/input/." "$work/"
fi
if [ -f "$scenario/setup.sh" ]; then
  (cd "$work" && SHARED="$shared" SCENARIO="$scenario" bash "$scenario/setup.sh")
  setup_status=$?
  if [ "$setup_status" = 77 ]; then echo "skipped by setup.sh"; exit 77; fi
  [ "$setup_status" = 0 ] || { echo "setup.sh failed"; exit 1; }
fi
as_user=()
if [ -f "$scenario/unprivileged" ] && [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null 2>&1 || { echo "setpriv is missing (util-linux)"; exit 77; }
  chmod 755 "$work" && chown -R 65534:65534 "$work" || { echo "cannot give $work to nobody"; exit 1; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# What the working folder held before the run, to tell what the run wrote.
(cd "$work" && find . -maxdepth 1 -type f -exec sha256sum {} + > "$before")

args=()
if [ -f "$scenario/args.txt" ]; then
  while IFS= read -r line || [ -n "$line" ]; do args+=("${line//\{work\}/$work}"); done \
    < "$scenario/args.txt"
fi
program=$binary
if [ -f "$scenario/program.txt" ]; then
  program=$(head -n 1 "$scenario/program.txt")
  program=${program//\{work\}/$work}
  (cd "$work" && mkdir -p "$(dirname "$program")" && ln -s "$binary" "$program") ||
    { echo "cannot put the program at $program"; exit 1; }
fi
# Comment lines are not typed; "\#" at the start of a line types a "#".
[ -f "$scenario/replies.txt" ] &&
  perl -ne 'next if /^#/; s/^\\#/#/; print' "$scenario/replies.txt" > "$replies"

seed_env=()
[ -f "$scenario/seed.txt" ] && seed_env=(QUILLON_TEST_SEED="$(cat "$scenario/seed.txt")")

(cd "$work" && "${as_user[@]}" env "${seed_env[@]}" "$program" "${args[@]}" < "$replies" \
   > "$work/.stdout" 2> "$work/.stderr")
status=$?
# Only the working folder's own path differs from run to run.
for out in "$work/.stdout" "$work/.stderr"; do
  WORK=$work perl -0pi -e 's/\Q$ENV{WORK}\E/{work}/g' "$out"
done

if [ -n "$record" ]; then
  rm -rf "$record" && mkdir -p "$record" || { echo "cannot make $record"; exit 1; }
  cp "$work/.stdout" "$record/stdout.txt"
  if [ -s "$work/.stderr" ] || [ -f "$scenario/expected/stderr.txt" ]; then
    cp "$work/.stderr" "$record/stderr.txt"
  fi
  if [ "$status" != 0 ] || [ -f "$scenario/expected/status" ]; then
    echo "$status" > "$record/status"
  fi
  # The files expected/ names; for a new scenario, every file the run wrote
  # or changed (for one that has expected/ those are only listed).
  unchecked=()
  for f in "$work"/* "$work"/.[!.]*; do
    [ -f "$f" ] && [ ! -L "$f" ] || continue
    name=$(basename "$f")
    case "$name" in .stdout|.stderr) continue ;; esac
    if [ -f "$scenario/expected/$name" ]; then
      cp "$f" "$record/$name"
    elif ! grep -qxF -- "$(cd "$work" && sha256sum "./$name")" "$before"; then
      if [ -d "$scenario/expected" ]; then unchecked+=("$name"); else cp "$f" "$record/$name"; fi
    fi
  done
  echo "Recorded in $record"
  [ ${#unchecked[@]} -eq 0 ] || echo "Also written, not checked by expected/: ${unchecked[*]}"
  if [ -d "$scenario/expected" ]; then
    if diff -r -u -a "$scenario/expected" "$record"; then
      echo "Same as expected/."
    else
      echo "To take it after reading every changed line: cp -a $record/. $scenario/expected/"
    fi
  else
    echo "A new scenario: read every file, then cp -a $record $scenario/expected"
  fi
  exit 0
fi

failed=0
want_status=0
[ -f "$scenario/expected/status" ] && want_status=$(cat "$scenario/expected/status")
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  failed=1
fi

compare() {  # expected actual label
  if ! cmp -s "$1" "$2"; then
    echo "--- $3 differs (expected vs actual):"
    diff -a "$1" "$2" | head -n 60
    failed=1
  fi
}

for f in "$scenario"/expected/*; do
  name=$(basename "$f")
  case "$name" in
    status) ;;
    stdout.txt) compare "$f" "$work/.stdout" stdout ;;
    stderr.txt) compare "$f" "$work/.stderr" stderr ;;
    *)
      if [ ! -f "$work/$name" ]; then
        echo "--- file $name was not written"
        failed=1
      else
        compare "$f" "$work/$name" "$name"
      fi ;;
  esac
done
if [ ! -f "$scenario/expected/stderr.txt" ] && grep -q -E 'runtime error|AddressSanitizer|LeakSanitizer' "$work/.stderr"; then
  echo "--- sanitizer report:"; head -n 40 "$work/.stderr"; failed=1
fi
if [ -f "$scenario/absent.txt" ]; then
  while IFS= read -r name || [ -n "$name" ]; do
    [ -n "$name" ] && [ -e "$work/$name" ] && { echo "--- $name should not exist"; failed=1; }
  done < "$scenario/absent.txt"
fi
[ "$failed" = 0 ] || echo "To see the whole run: scripts/record-scenario $(basename "$scenario")"
exit $failed
