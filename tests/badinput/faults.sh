#!/usr/bin/env bash
# Failures of the files the program writes, each injected for real: a full
# disk, a folder the program may not write to, and an output file that
# disappears while the program waits at its question. In every case the old
# content of every file must survive, and no half-written file may be left.
#   faults.sh QUILLON_BINARY CORPUS_DIR CASE
set -u
binary=$(realpath "$1")
corpus=$2
case_name=$3

work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-faults-XXXXXX")
chmod 755 "$work"
mounted=()
cleanup() {
  local m
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() { echo "FAIL [$case_name]: $*"; failed=1; }
skip() { echo "SKIP [$case_name]: $*"; exit 0; }

# --- driving the program through a pipe, prompt by prompt ------------------
# start DIR [PREFIX...]: runs the program in DIR (PREFIX, such as a user
# switch, goes before it), its replies coming from `say`.
start() {
  run_dir=$1
  shift
  rm -f "$run_dir/.in"
  mkfifo "$run_dir/.in"
  (cd "$run_dir" && exec "$@" "$binary" < .in > .out 2> .err) &
  pid=$!
  exec 3> "$run_dir/.in"
}
# expect TEXT: waits until the program has written TEXT (at most 60 s), on
# the console or in its message window (standard error).
seen() { cat "$run_dir/.out" "$run_dir/.err" 2>/dev/null | grep -a -q -F -- "$1"; }
expect() {
  local i
  for ((i = 0; i < 1200; i++)); do
    seen "$1" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  seen "$1" && return 0
  fail "\"$1\" never came"
  echo "--- transcript:"; tail -c 2000 "$run_dir/.out"; echo
  echo "--- message window:"; tail -c 1000 "$run_dir/.err"; echo
  # A program that hangs (in an open, say) would never see its replies end.
  kill -KILL "$pid" 2>/dev/null
  finish
  exit 1
}
say() { printf '%s\n' "$1" >&3; }
# finish: closes the replies and waits; sets `status`.
finish() {
  exec 3>&-
  wait "$pid"
  status=$?
  if grep -q -E 'runtime error|AddressSanitizer|LeakSanitizer' "$run_dir/.err"; then
    fail "sanitizer report:"; head -n 30 "$run_dir/.err"
  fi
}

# The usual way up to the sort: defaults, input name, output name (Enter
# keeps the default), no macro, one sort key and no duplicate check, so that
# every game is written.
select_and_sort() {  # input-name [output-name]
  expect " Press Enter to continue... "
  say ""
  expect "  Input file > "
  say "$1"
  expect " Output file > "
  say "${2:-}"
  expect " Enter Macro letter (optional), or Press Enter > "
  say ""
  expect " H for Help / Macro letter / or Press Enter > "
  say ""
  expect " Sort Key 1 > "
  say "White"
  expect " Sort Key 2 > "
  say ""
  expect " Check for duplicates on keys 1 to ? (or press Enter) > "
  say ""
}

# After the output was refused: Enter at the notice, then the run goes on
# to its end without writing.
cancelled_run() {
  expect " Press Enter to continue... "
  say ""
  expect " Run cancelled"
  expect " Done. Press Enter to exit... "
  say ""
  finish
}

# A run that saves its settings after the file selection and quits.
quit_after_saving() {  # dir
  start "$1"
  expect "  Input file > "
  say "$typed_games"
  expect " Output file > "
  say ""
  expect " Enter Macro letter (optional), or Press Enter > "
  say "q"
  finish
}

old_output=$'\r\n[Event "old"]\r\n\r\n1.e4 e5 1-0\r\n'
games="$work/games.pgn"
cat "$corpus/Capablanca.pgn" > "$games"   # about 380 KB of real games
# Names are typed relative to the run folders, which all sit in $work: the
# program keeps at most 63 characters of a name.
typed_games=../games.pgn

same_content() {  # file expected-bytes label
  if [ ! -f "$1" ]; then fail "$3: the file is gone"; return; fi
  [ "$(cat "$1"; echo x)" = "$2"x ] || fail "$3: the old content did not survive"
}
no_leftovers() {  # dir
  local left
  left=$(find "$1" -maxdepth 1 -name '.quillon-*' | head -n 1)
  [ -z "$left" ] || fail "a temporary file was left behind: $left"
}
as_other_user() {  # prints the prefix that runs a command as nobody, when root
  if [ "$(id -u)" -eq 0 ]; then
    echo setpriv --reuid=65534 --regid=65534 --clear-groups
  fi
}

case "$case_name" in
  full-disk-tmpfs | full-disk-limit)
    dir="$work/disk"
    mkdir "$dir"
    prefix=()
    if [ "$case_name" = full-disk-tmpfs ]; then
      [ "$(id -u)" -eq 0 ] || skip "mounting a small disk needs root"
      mount -t tmpfs -o size=64k,mode=0755 tmpfs "$dir" 2>/dev/null || skip "tmpfs cannot be mounted here"
      mounted+=("$dir")
    else
      # A file size limit: writes past 64 KB fail with EFBIG once the signal
      # that would kill the program is ignored.
      prefix=(bash -c 'trap "" XFSZ; ulimit -f 64; exec "$0" "$@"')
    fi
    printf '%s' "$old_output" > "$dir/TrialOut.txt"
    for answer in o a; do
      rm -f "$dir/Quillon.INI"
      start "$dir" "${prefix[@]}"
      select_and_sort "$typed_games"
      expect "already exists"
      say "$answer"
      expect "An I/O error has occurred at 614."
      say ""
      finish
      [ "$status" -eq 231 ] || fail "answer $answer: exit status $status, expected 231 (999)"
      same_content "$dir/TrialOut.txt" "$old_output" "answer $answer"
      no_leftovers "$dir"
      grep -a -q -F " File TrialOut.txt" "$dir/.out" && fail "answer $answer: a summary was shown"
    done
    # Writing the output back over the input: the input survives the failed
    # write whole. On tmpfs, a disk that holds the input but not a second
    # copy of it.
    back=$dir
    if [ "$case_name" = full-disk-tmpfs ]; then
      back="$work/back"
      mkdir "$back"
      mount -t tmpfs -o size=512k,mode=0755 tmpfs "$back" || fail "a second tmpfs cannot be mounted"
      mounted+=("$back")
    fi
    if [ -d "$back" ]; then
      cp "$games" "$back/Trial.txt"
      rm -f "$back/TrialOut.txt" "$back/Quillon.INI"
      start "$back" "${prefix[@]}"
      expect " Press Enter to continue... "
      say ""
      expect "  Input file > "
      say ""
      expect " Output file > "
      say "*"
      expect " Do you have backup? y/n > "
      say "y"
      expect " Enter Macro letter (optional), or Press Enter > "
      say "A"
      expect "already exists"
      say "o"
      expect "An I/O error has occurred at 614."
      say ""
      finish
      [ "$status" -eq 231 ] || fail "write back: exit status $status, expected 231 (999)"
      cmp -s "$games" "$back/Trial.txt" || fail "write back: the input did not survive"
      no_leftovers "$back"
    fi
    if [ "$case_name" = full-disk-tmpfs ]; then
      # A disk too full for the settings: the old settings file stays.
      quit_after_saving "$dir"
      cp "$dir/Quillon.INI" "$work/settings.before"
      head -c 70000 /dev/zero > "$dir/filler" 2>/dev/null
      quit_after_saving "$dir"
      [ "$status" -eq 0 ] || fail "settings on a full disk: exit status $status"
      cmp -s "$work/settings.before" "$dir/Quillon.INI" || fail "the settings file changed on a full disk"
      no_leftovers "$dir"
    fi ;;

  read-only-folder)
    # Root writes anywhere, so the program runs as another user then.
    dir="$work/locked"
    mkdir "$dir"
    printf '%s' "$old_output" > "$dir/TrialOut.txt"
    cp "$games" "$work/input.pgn"
    chmod 644 "$dir/TrialOut.txt" "$work/input.pgn"
    chmod 555 "$dir"
    read -r -a prefix <<< "$(as_other_user)"
    chmod o+x "$(dirname "$binary")" 2>/dev/null
    # a) Locked from the start: the output prompt already refuses the file.
    start "$dir" "${prefix[@]}"
    expect " Press Enter to continue... "
    say ""
    expect "  Input file > "
    say ../input.pgn
    expect " Output file > "
    say ""
    expect " File TrialOut.txt may not be written"
    say "q"
    finish
    [ "$status" -eq 0 ] || fail "exit status $status"
    same_content "$dir/TrialOut.txt" "$old_output" "locked folder"
    [ -e "$dir/Quillon.INI" ] && fail "a settings file appeared in the locked folder"
    # b) Locked while the program asks about the existing file: opening it
    #    is refused and the run is cancelled.
    chmod 777 "$dir"
    chmod 666 "$dir/TrialOut.txt"
    start "$dir" "${prefix[@]}"
    select_and_sort ../input.pgn
    expect "already exists"
    chmod 555 "$dir"
    say "o"
    expect "IOError while trying to open TrialOut.txt"
    cancelled_run
    [ "$status" -eq 0 ] || fail "exit status $status"
    same_content "$dir/TrialOut.txt" "$old_output" "folder locked at the question"
    no_leftovers "$dir"
    cmp -s "$games" "$work/input.pgn" || fail "the input changed" ;;

  output-vanishes)
    dir="$work/run"
    mkdir "$dir"
    # a) The output file is removed while the program asks whether to
    #    append: the new games are written all the same.
    printf '%s' "$old_output" > "$dir/TrialOut.txt"
    start "$dir"
    select_and_sort "$typed_games"
    expect "already exists"
    rm "$dir/TrialOut.txt"
    say "a"
    expect " Done. Press Enter to exit... "
    say ""
    finish
    [ "$status" -eq 0 ] || fail "removed file: exit status $status"
    [ -f "$dir/TrialOut.txt" ] || fail "removed file: no output written"
    grep -a -q -F '[Event "old"]' "$dir/TrialOut.txt" && fail "removed file: old content came back"
    want=$(grep -c '^\[Event ' "$games")
    got=$(grep -a -c '^\[Event ' "$dir/TrialOut.txt")
    [ "$got" -eq "$want" ] || fail "removed file: $got games written, $want read"
    no_leftovers "$dir"
    # b) The output file is replaced by a folder: nothing is written into or
    #    over it, and the run is cancelled.
    rm -f "$dir/Quillon.INI"
    printf '%s' "$old_output" > "$dir/TrialOut.txt"
    start "$dir"
    select_and_sort "$typed_games"
    expect "already exists"
    rm "$dir/TrialOut.txt"
    mkdir "$dir/TrialOut.txt"
    printf 'keep' > "$dir/TrialOut.txt/inside"
    say "o"
    expect "IOError while trying to open TrialOut.txt"
    cancelled_run
    [ "$status" -eq 0 ] || fail "folder in its place: exit status $status"
    [ "$(cat "$dir/TrialOut.txt/inside")" = keep ] || fail "folder in its place: its content changed"
    no_leftovers "$dir"
    # c) The output's folder disappears while the program waits.
    rm -rf "$dir/TrialOut.txt" "$dir/Quillon.INI"
    mkdir "$work/out"
    printf '%s' "$old_output" > "$work/out/TrialOut.txt"
    start "$dir"
    select_and_sort "$typed_games" ../out/TrialOut.txt
    expect "already exists"
    rm -rf "$work/out"
    say "a"
    expect "IOError while trying to open ../out/TrialOut.txt"
    cancelled_run
    [ "$status" -eq 0 ] || fail "folder removed: exit status $status"
    [ -e "$work/out" ] && fail "folder removed: it was made again" ;;

  *)
    echo "unknown case $case_name"; exit 2 ;;
esac

cmp -s "$games" "$corpus/Capablanca.pgn" || fail "the input changed"
exit $failed
