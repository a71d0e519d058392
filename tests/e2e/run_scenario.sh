#!/usr/bin/env bash
# Runs one scenario folder against the real binary:
#   input/            files copied into a fresh working folder
#   setup.sh          optional; run in the working folder first (SHARED and
#                     SCENARIO are set), e.g. to copy real games from the corpus;
#                     its exit status 77 skips the scenario (one that cannot be
#                     set up on this machine, such as an unreadable file for root)
#   args.txt          optional; command-line arguments, one a line
#   program.txt       optional; the path the program is started by (a link to
#                     the binary is put there), e.g. bin/quillon for a start
#                     by relative path; without it the program is started by
#                     its absolute path in the build folder
#   In args.txt and program.txt {work} stands for the working folder, and in
#   the transcripts the working folder's path is shown as {work}.
#   seed.txt          optional; fixes the random source
#   replies.txt       what the user types, one reply a line
#   expected/stdout.txt   the transcript, byte for byte
#   expected/stderr.txt   optional; the message window text
#   expected/status       optional; the exit status (default 0)
#   expected/<file>   each other file must exist in the working folder with
#                     exactly these bytes
#   absent.txt        optional; names of files that must not exist afterwards
set -u
binary=$1
scenario=$2
shared=$3

work=$(mktemp -d /tmp/quillon-e2e-XXXXXX)
trap 'rm -rf "$work"' EXIT

if [ -d "$scenario/input" ]; then
  cp -R "$scenario/input/." "$work/"
fi
if [ -f "$scenario/setup.sh" ]; then
  (cd "$work" && SHARED="$shared" SCENARIO="$scenario" bash "$scenario/setup.sh")
  setup_status=$?
  if [ "$setup_status" = 77 ]; then echo "skipped by setup.sh"; exit 77; fi
  [ "$setup_status" = 0 ] || { echo "setup.sh failed"; exit 1; }
fi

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
replies=/dev/null
[ -f "$scenario/replies.txt" ] && replies="$scenario/replies.txt"

seed_env=()
[ -f "$scenario/seed.txt" ] && seed_env=(QUILLON_TEST_SEED="$(cat "$scenario/seed.txt")")

(cd "$work" && env "${seed_env[@]}" "$program" "${args[@]}" < "$replies" \
   > "$work/.stdout" 2> "$work/.stderr")
status=$?
# Only the working folder's own path differs from run to run.
for out in "$work/.stdout" "$work/.stderr"; do
  WORK=$work perl -0pi -e 's/\Q$ENV{WORK}\E/{work}/g' "$out"
done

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
exit $failed
