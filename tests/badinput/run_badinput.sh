#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real program on one broken game file with every reply script in
# replies/ and checks that each run ends by itself at " Done. Press Enter to
# exit... " with exit status 0 (3 when it read no game, and then wrote no
# output), without a sanitizer report or an internal error, and leaves the
# input file as it was.
#   run_badinput.sh QUILLON_BINARY CORPUS_DIR INPUT_NAME
set -u
binary=$(realpath "$1")
corpus=$2
input=$3
here=$(cd "$(dirname "$0")" && pwd)

# ctest gives a folder in the build tree, out of the way of anything that
# tidies /tmp while a long run is going on.
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-badinput-XXXXXX")
# QUILLON_KEEP=1 keeps the working folder for a look at the transcripts.
[ "${QUILLON_KEEP:-0}" = 1 ] && echo "working folder: $work" || trap 'rm -rf "$work"' EXIT
bash "$here/make_input.sh" "$input" "$corpus" > "$work/input" || { echo "cannot make $input"; exit 1; }
want_sum=$(sha256sum < "$work/input")

# Each script marks with "#reader" where the reader's own questions come
# (" Press Enter to continue... " after each broken game); a first run
# answered with Enter counts them up to " <n> games read", so that the later
# replies meet the prompts they are meant for.
reader_enters() {  # replies
  local probe="$work/probe"
  rm -rf "$probe"; mkdir "$probe"
  cp "$work/input" "$probe/Trial.txt"
  { sed '/^#reader$/,$d' "$1"; for ((i = 0; i < 5000; i++)); do echo; done; } > "$work/probe.replies"
  (cd "$probe" && timeout -k 5 300 "$binary" < "$work/probe.replies" > "$work/probe.stdout" 2>&1)
  sed -n '/ Enter Macro letter (optional), or Press Enter > /,/^ [0-9]* games read/p' "$work/probe.stdout" |
    grep -a -o -F ' Press Enter to continue... ' | wc -l
}

# After its own lines each script repeats a tail, so the run reaches its end
# whatever the input made of the dialogue: the page review goes back to
# automatic accepting after every stop and confirms its last page; fuzzy
# sets are kept, or set aside and kept in turn.
tail_of() {
  case "$1" in
    # At the page prompt, the last page's question and a group prompt, some
    # reply of this cycle always moves on, whatever its alignment.
    macro-A*) printf 'A\ny\n\ny\n' ;;
    keys-resolve) printf 'r\n\n' ;;
    macro-[BCD]) printf 'o\n1\na\n' ;;
    *) printf '\n' ;;
  esac
}


failed=0
fail() {
  echo "FAIL [$input, $script]: $*"
  failed=1
}

for replies in "$here"/replies/*.txt; do
  script=$(basename "$replies" .txt)
  run="$work/$script"
  mkdir "$run"
  cp "$work/input" "$run/Trial.txt"
  enters=$(reader_enters "$replies")
  { sed '/^#reader$/,$d' "$replies"
    for ((i = 0; i < enters; i++)); do echo; done
    sed '1,/^#reader$/d' "$replies"
    for ((i = 0; i < 600; i++)); do tail_of "$script"; done; } > "$work/$script.replies"
  (cd "$run" && QUILLON_TEST_SEED=1 timeout -k 5 300 "$binary" < "$work/$script.replies" \
     > "$work/$script.stdout" 2> "$work/$script.stderr")
  status=$?
  out="$work/$script.stdout"

  if grep -q -E 'runtime error|AddressSanitizer|LeakSanitizer|ERROR: ' "$work/$script.stderr"; then
    fail "sanitizer report:"; head -n 30 "$work/$script.stderr"
  fi
  if grep -a -q -F ' No game was read: ' "$out"; then
    [ "$status" -eq 3 ] || fail "exit status $status, no game read"
    [ -e "$run/TrialOut.txt" ] && fail "an output file was written without a game"
  else
    [ "$status" -eq 0 ] || fail "exit status $status"
  fi
  grep -a -q -F 'Terminating Error' "$out" &&
    fail "internal error: $(grep -a -F 'Terminating Error' "$out")"
  grep -a -q -F ' Done. Press Enter to exit... ' "$out" || fail "the run did not reach its end"
  [ "$(sha256sum < "$run/Trial.txt")" = "$want_sum" ] || fail "the input file changed"

  # Every written game file has CR LF line ends and begins with an empty line.
  for written in "$run"/*; do
    name=$(basename "$written")
    case "$name" in Trial.txt | Quillon.INI) continue ;; esac
    if [ -s "$written" ]; then
      lf=$(tr -cd '\n' < "$written" | wc -c)
      crlf=$(LC_ALL=C grep -c $'\r$' "$written" || true)
      [ "$lf" -eq "$crlf" ] || fail "$name has $lf line ends of which only $crlf are CR LF"
      [ "$(head -c 2 "$written" | od -An -tx1 | tr -d ' ')" = 0d0a ] || fail "$name does not begin with an empty line"
    fi
  done

  # Games read = games written + games dropped, when the run got that far.
  read_count=$(grep -a -o -E '^ [0-9]+ games read' "$out" | head -n 1 | grep -o -E '[0-9]+')
  summary=$(grep -a -E '^ File .* with [0-9]+ games \([0-9]+ dups dropped\)' "$out" | tail -n 1)
  if [ -n "$read_count" ] && [ -n "$summary" ]; then
    kept=$(sed -E 's/.* with ([0-9]+) games \(([0-9]+) dups dropped\).*/\1/' <<< "$summary")
    dropped=$(sed -E 's/.* with ([0-9]+) games \(([0-9]+) dups dropped\).*/\2/' <<< "$summary")
    [ $((kept + dropped)) -eq "$read_count" ] ||
      fail "$read_count games read, but $kept written and $dropped dropped"
  fi
  if [ "$failed" -ne 0 ]; then
    echo "--- last lines of the transcript:"; tail -c 1500 "$out" | tr '\f' '~'; echo
  fi
done
exit $failed
