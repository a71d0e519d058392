#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Failures and misuses of the files the program reads and writes, each made
# for real: a full disk, folders and files the program may not write to, an
# output file that disappears while the program waits at its question, a
# settings file that is a link, the program's own files named as each other,
# a stray Ctrl-Z, a write-back after a read that stopped early, two runs
# appending at once, FIFOs, signals and a file-size limit, CR line ends. In
# every case the old content of every file must survive, and no half-written
# file may be left.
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
# the console or in its message window (standard error). A program that
# waits for a reply at another prompt fails it at once.
seen() { cat "$run_dir/.out" "$run_dir/.err" 2>/dev/null | grep -a -q -F -- "$1"; }
# The number of the read system call here, for the look at what the program
# waits in; empty where it is not known (expect then waits out its time).
case "$(uname -m)" in
  x86_64) read_call=0 ;;
  aarch64 | riscv64) read_call=63 ;;
  *) read_call= ;;
esac
# True when the program sleeps in a read of its standard input, the replies
# pipe: every reply said so far has been taken and it wants the next one (a
# reply on its way would have woken it: its state would not be S).
waiting_for_reply() {
  local call fd rest stat
  [ -n "$read_call" ] || return 1
  read -r call fd rest < "/proc/$pid/syscall" 2>/dev/null || return 1
  [ "$call" = "$read_call" ] && [ "$fd" = 0x0 ] || return 1
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" = S ]
}
output_size() { cat "$run_dir/.out" "$run_dir/.err" 2>/dev/null | wc -c; }
expect() {
  local i size
  for ((i = 0; i < 1200; i++)); do
    seen "$1" && return 0
    kill -0 "$pid" 2>/dev/null || break
    if waiting_for_reply; then
      # Still waiting a moment later with nothing more written: no reply
      # was on its way, so the text is not coming.
      size=$(output_size)
      sleep 0.25
      seen "$1" && return 0
      waiting_for_reply && [ "$(output_size)" = "$size" ] && break
    fi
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

# The file prompts of a run in a folder without settings.
first_prompts() {  # input-reply output-reply
  expect " Press Enter to continue... "
  say ""
  expect "  Input file > "
  say "$1"
  expect " Output file > "
  say "$2"
}

# The usual way up to the sort: defaults, input name, output name (Enter
# keeps the default), no macro, one sort key and no duplicate check, so that
# every game is written.
select_and_sort() {  # input-name [output-name]
  first_prompts "$1" "${2:-}"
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

# A run that saves its settings after the file selection and quits; with
# "fresh" the folder has no settings yet (PREFIX as for start).
quit_after_saving() {  # dir [fresh [PREFIX...]]
  local fresh=${2:-}
  start "$1" "${@:3}"
  if [ "$fresh" = fresh ]; then
    expect " Setting defaults (new version or .INI file missing)"
    say ""
  fi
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

# Five games the fuzzy review (macro C) sets aside for resolution: a run
# with them holds its output open while it asks for the resolve file.
dups=$(cd "$(dirname "$0")/../e2e/inputs" && pwd)/capablanca-marshall-four-versions.pgn
# From the macro letter to the resolve file prompt, through the fuzzy
# review; `existing` answers the question about an existing output.
to_resolve_prompt() {  # [existing-answer]
  expect " Enter Macro letter (optional), or Press Enter > "
  say ""
  expect " H for Help / Macro letter / or Press Enter > "
  say "C"
  expect "r-resolve, keep number(s) > "
  say "r"
  if [ -n "${1:-}" ]; then
    expect "already exists"
    say "$1"
  fi
  expect " Resolve file > "
}
# Trial.txt of $dir written back ("*"), its read stopping at a notice: up
# to the refusal, then `reply` at the output prompt.
write_back_refused() {  # notice reply refusal
  start "$dir"
  first_prompts "" "*"
  expect " Do you have backup? y/n > "
  say "y"
  expect " Enter Macro letter (optional), or Press Enter > "
  say ""
  expect "$1"
  say ""
  expect " H for Help / Macro letter / or Press Enter > "
  say ""
  expect " Sort Key 1 > "
  say "Event"
  expect " Sort Key 2 > "
  say ""
  expect " Check for duplicates on keys 1 to ? (or press Enter) > "
  say ""
  expect " File Trial.txt $3 and is not written back"
  expect " Output file > "
  say "$2"
}
# A whole run of Trial.txt in DIR to TrialOut.txt, which does not exist.
sorted_run() {  # dir
  start "$1"
  select_and_sort "" ""
  expect " Done. Press Enter to exit... "
  say ""
  finish
}
# A reply the program refuses with `message`; then "q" ends the run.
refused() {  # reply message
  say "$1"
  expect "$2"
  say "q"
  finish
}
games_in() { grep -a -c '^\[Event ' "$1"; }
# The games of the Capablanca file, with a line of bytes (printf form)
# after the game ending on line `after`.
games_with_line_after() {  # line bytes
  head -n "$1" "$games"
  printf "$2"
  tail -n +"$(($1 + 1))" "$games"
}

case "$case_name" in
  settings-link)
    # A settings file that is a link to someone's file: the link is
    # replaced by a settings file of its own, the file stays as it was.
    dir="$work/linked"
    mkdir "$dir" "$work/v"
    printf 'my notes\n' > "$work/v/notes.txt"
    ln -s ../v/notes.txt "$dir/Quillon.INI"
    quit_after_saving "$dir" fresh
    [ "$status" -eq 0 ] || fail "exit status $status"
    same_content "$work/v/notes.txt" $'my notes\n' "the file the link pointed to"
    [ -L "$dir/Quillon.INI" ] && fail "the settings file is still a link"
    # The settings written in place of the link are read back.
    quit_after_saving "$dir"
    grep -a -q -F " Setting defaults" "$dir/.out" && fail "the new settings file was not read back"
    same_content "$work/v/notes.txt" $'my notes\n' "the file the link pointed to, second run" ;;

  own-files)
    # The output, the resolve file and the settings file are three files.
    dir="$work/own"
    mkdir "$dir"
    quit_after_saving "$dir" fresh
    cp "$dir/Quillon.INI" "$work/settings.before"
    # a) The output may not be the settings file.
    start "$dir"
    expect "  Input file > "
    say "$typed_games"
    expect " Output file > "
    refused "Quillon.INI" " File Quillon.INI has bad path"
    [ "$status" -eq 0 ] || fail "output as settings: exit status $status"
    cmp -s "$work/settings.before" "$dir/Quillon.INI" || fail "output as settings: the settings file changed"
    # b) Nor may the resolve file, c) nor may it be the input.
    cp "$dups" "$work/dups.pgn"
    for taken in Quillon.INI ../dups.pgn; do
      rm -f "$dir/Quillon.INI"
      start "$dir"
      first_prompts ../dups.pgn ""
      to_resolve_prompt
      cp "$dir/Quillon.INI" "$work/settings.before"
      say "$taken"
      expect "(press Enter if ok)"
      refused "" " bad filename"
      [ "$status" -eq 0 ] || fail "resolve file $taken: exit status $status"
      cmp -s "$work/settings.before" "$dir/Quillon.INI" || fail "resolve file $taken: the settings file changed"
      cmp -s "$dups" "$work/dups.pgn" || fail "resolve file $taken: the input changed"
      [ -e "$dir/TrialOut.txt" ] && fail "resolve file $taken: an output was written after q"
      no_leftovers "$dir"
    done ;;

  ctrl-z)
    # A Ctrl-Z in the middle of a file is read as a blank: every game after
    # it is read and written.
    dir="$work/ctrlz"
    mkdir "$dir"
    sixth=$(grep -n '^\[Event ' "$games" | sed -n 7p | cut -d: -f1)
    games_with_line_after $((sixth - 2)) '\032\n' > "$dir/Trial.txt"
    cp "$dir/Trial.txt" "$work/ctrlz.before"
    sorted_run "$dir"
    [ "$status" -eq 0 ] || fail "exit status $status"
    want=$(games_in "$games")
    got=$(games_in "$dir/TrialOut.txt")
    [ "$got" -eq "$want" ] || fail "$got of $want games written"
    cmp -s "$work/ctrlz.before" "$dir/Trial.txt" || fail "the input changed" ;;

  incomplete-read)
    # An input that the games do not hold whole is never written back.
    dir="$work/partial"
    mkdir "$dir"
    # a) Thousands of games and a text that is not one: another output name
    #    is asked for, and it gets every game.
    { for ((i = 1; i <= 4001; i++)); do printf '[Event "g%d"]\n\n1.e4 e5 1-0\n\n' "$i"; done
      printf '[Event "cut"]\n\n1.e4 e5\n'; } > "$dir/Trial.txt"
    cp "$dir/Trial.txt" "$work/partial.before"
    write_back_refused "Non-blank text follows last game" Other.txt \
      "holds text that was not taken as a game"
    expect " 1 text of Trial.txt was not taken as a game"
    expect " Done. Press Enter to exit... "
    say ""
    finish
    [ "$status" -eq 0 ] || fail "text not taken: exit status $status"
    cmp -s "$work/partial.before" "$dir/Trial.txt" || fail "text not taken: the input changed"
    [ "$(games_in "$dir/Other.txt")" -eq 4001 ] || fail "text not taken: Other.txt lacks games"
    # b) A read that kept no game: "q" at the output prompt ends the run.
    rm -f "$dir/Quillon.INI" "$dir/Other.txt"
    printf 'no game here 1-0\n' > "$dir/Trial.txt"
    cp "$dir/Trial.txt" "$work/partial.before"
    write_back_refused "Move 1 not found" q "was not read to its end"
    finish
    [ "$status" -eq 0 ] || fail "no game read: exit status $status"
    cmp -s "$work/partial.before" "$dir/Trial.txt" || fail "no game read: the input changed" ;;

  concurrent-append)
    # Two runs append to one output at once: the second waits for the first,
    # and the file keeps the old games and the games of both runs.
    mkdir "$work/a" "$work/b" "$work/out"
    printf '%s' "$old_output" > "$work/out/TrialOut.txt"
    cp "$dups" "$work/dups.pgn"
    start "$work/a"
    first_prompts ../dups.pgn ../out/TrialOut.txt
    to_resolve_prompt a
    # The first run holds the output open at its resolve prompt.
    printf '%s\n' "" "$typed_games" ../out/TrialOut.txt "" "" White "" "" a "" > "$work/b.replies"
    (cd "$work/b" && exec timeout -k 5 120 "$binary" < "$work/b.replies" > .out 2> .err) &
    other=$!
    for ((i = 0; i < 600; i++)); do
      grep -a -q -F " is in use by another run, waiting" "$work/b/.out" && break
      kill -0 "$other" 2>/dev/null || break
      sleep 0.05
    done
    grep -a -q -F " File ../out/TrialOut.txt is in use by another run, waiting" "$work/b/.out" ||
      fail "the second run did not wait for the first"
    say ""
    expect " Done. Press Enter to exit... "
    say ""
    finish
    [ "$status" -eq 0 ] || fail "first run: exit status $status"
    wait "$other"
    other_status=$?
    [ "$other_status" -eq 0 ] || fail "second run: exit status $other_status"
    want=$((1 + 1 + $(games_in "$games")))
    got=$(games_in "$work/out/TrialOut.txt")
    [ "$got" -eq "$want" ] || fail "the output holds $got games, $want expected"
    [ "$(head -c ${#old_output} "$work/out/TrialOut.txt"; echo x)" = "$old_output"x ] ||
      fail "the old games are not at the start of the output"
    no_leftovers "$work/out" ;;

  read-only)
    # A file the user may not write is not replaced, even where the folder
    # would allow it. Root may write anything, so the program runs as
    # another user then, in a folder of that user.
    dir="$work/ro"
    mkdir "$dir"
    cp "$games" "$dir/Trial.txt"
    read -r -a prefix <<< "$(as_other_user)"
    chmod o+x "$(dirname "$binary")" 2>/dev/null
    [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$dir" "$dir/Trial.txt"
    chmod 755 "$dir"
    # a) A read-only settings file stays as it is.
    quit_after_saving "$dir" fresh "${prefix[@]}"
    chmod 444 "$dir/Quillon.INI"
    cp "$dir/Quillon.INI" "$work/settings.before"
    quit_after_saving "$dir" "" "${prefix[@]}"
    [ "$status" -eq 0 ] || fail "read-only settings: exit status $status"
    cmp -s "$work/settings.before" "$dir/Quillon.INI" || fail "the read-only settings file was replaced"
    # b) A read-only output and c) a read-only input written back are
    #    refused at the output prompt.
    printf '%s' "$old_output" > "$dir/TrialOut.txt"
    [ "$(id -u)" -eq 0 ] && chown 65534:65534 "$dir/TrialOut.txt"
    chmod 444 "$dir/TrialOut.txt" "$dir/Trial.txt"
    for reply in TrialOut.txt "*"; do
      start "$dir" "${prefix[@]}"
      expect "  Input file > "
      say "Trial.txt"
      expect " Output file > "
      say "$reply"
      if [ "$reply" = TrialOut.txt ]; then
        expect " File TrialOut.txt may not be written"
      else
        expect " File Trial.txt may not be written"
      fi
      say "q"
      finish
      [ "$status" -eq 0 ] || fail "read-only output \"$reply\": exit status $status"
    done
    same_content "$dir/TrialOut.txt" "$old_output" "the read-only output"
    cmp -s "$games" "$dir/Trial.txt" || fail "the read-only input changed"
    cmp -s "$work/settings.before" "$dir/Quillon.INI" || fail "the read-only settings file was replaced"
    # d) A file that is replaced keeps its mode, owner and group.
    if [ "$(id -u)" -eq 0 ]; then
      mkdir "$work/kept"
      printf '%s' "$old_output" > "$work/kept/TrialOut.txt"
      chown 65534:65534 "$work/kept/TrialOut.txt"
      chmod 640 "$work/kept/TrialOut.txt"
      start "$work/kept"
      select_and_sort "$typed_games"
      expect "already exists"
      say "o"
      expect " Done. Press Enter to exit... "
      say ""
      finish
      [ "$status" -eq 0 ] || fail "replaced output: exit status $status"
      kept=$(stat -c '%u:%g %a' "$work/kept/TrialOut.txt")
      [ "$kept" = "65534:65534 640" ] || fail "the replaced output has $kept, not 65534:65534 640"
    fi ;;

  fifo)
    # A FIFO under one of the program's names never blocks it: it is named
    # for what it is, and "q" ends the run. The FIFO stays a FIFO.
    for name in Trial.txt TrialOut.txt Quillon.INI; do
      dir="$work/fifo-${name%%.*}"
      mkdir "$dir"
      cp "$games" "$dir/games.pgn"
      [ "$name" = Trial.txt ] || cp "$games" "$dir/Trial.txt"
      mkfifo "$dir/$name"
      start "$dir"
      case "$name" in
        Trial.txt)
          expect " Press Enter to continue... "
          say ""
          expect "  Input file > "
          say ""
          expect " File Trial.txt is a FIFO" ;;
        TrialOut.txt)
          first_prompts "" ""
          expect " File TrialOut.txt is a FIFO" ;;
        Quillon.INI)
          expect " File Quillon.INI is a FIFO"
          expect " Press Enter to continue... "
          say ""
          expect "  Input file > " ;;
      esac
      say "q"
      finish
      [ "$status" -eq 0 ] || fail "FIFO $name: exit status $status"
      [ -p "$dir/$name" ] || fail "FIFO $name: it is no FIFO any more"
      cmp -s "$games" "$dir/games.pgn" || fail "FIFO $name: a file changed"
      no_leftovers "$dir"
    done ;;

  signals)
    # Signals that end the program mid-write leave no temporary file and
    # the old output as it was; a closed console pipe and a file-size limit
    # do not end it at all, they become an ordinary failed write.
    ulimit -c 0
    cp "$dups" "$work/dups.pgn"
    # a) SIGQUIT, and SIGKILL, which runs no code of the program's, while
    #    the output is half written (open at the resolve prompt).
    for signal_number in 3 9; do
      dir="$work/signal-$signal_number"
      mkdir "$dir"
      printf '%s' "$old_output" > "$dir/TrialOut.txt"
      start "$dir"
      first_prompts ../dups.pgn ""
      to_resolve_prompt o
      kill -"$signal_number" "$pid"
      finish
      [ "$status" -eq $((128 + signal_number)) ] || fail "signal $signal_number: exit status $status"
      same_content "$dir/TrialOut.txt" "$old_output" "signal $signal_number"
      no_leftovers "$dir"
    done
    # b) The console's pipe closes before the resolve prompt is shown: the
    #    run goes on with its replies and ends normally.
    dir="$work/pipe"
    mkdir "$dir"
    mkfifo "$dir/.in" "$dir/.pipe"
    (cd "$dir" && exec cat .pipe > .out) &
    reader=$!
    (cd "$dir" && exec "$binary" < .in > .pipe 2> .err) &
    pid=$!
    run_dir=$dir
    exec 3> "$dir/.in"
    trap '' PIPE   # the test's own writes to a program that died must not end it
    first_prompts ../dups.pgn ""
    expect " Enter Macro letter (optional), or Press Enter > "
    say ""
    expect " H for Help / Macro letter / or Press Enter > "
    say "C"
    expect "r-resolve, keep number(s) > "
    kill "$reader"
    wait "$reader" 2>/dev/null
    say "r"
    sleep 0.5
    say ""     # the resolve file name
    sleep 0.5
    say ""     # the final wait
    finish
    [ "$status" -eq 0 ] || fail "closed pipe: exit status $status"
    [ "$(games_in "$dir/TrialOut.txt" 2>/dev/null)" = 1 ] || fail "closed pipe: the output was not written"
    no_leftovers "$dir"
    # c) A file-size limit while the output is written.
    dir="$work/limit"
    mkdir "$dir"
    printf '%s' "$old_output" > "$dir/TrialOut.txt"
    start "$dir" bash -c 'ulimit -f 64; exec "$0" "$@"'
    select_and_sort "$typed_games"
    expect "already exists"
    say "o"
    expect "An I/O error has occurred at 614."
    say ""
    finish
    [ "$status" -eq 231 ] || fail "file-size limit: exit status $status, expected 231 (999)"
    same_content "$dir/TrialOut.txt" "$old_output" "file-size limit"
    no_leftovers "$dir" ;;

  lone-cr)
    # a) An old Mac file, its lines ended by CR alone, is read whole.
    dir="$work/mac"
    mkdir "$dir"
    tr -d '\r' < "$games" | tr '\n' '\r' > "$dir/Trial.txt"
    cp "$dir/Trial.txt" "$work/mac.before"
    sorted_run "$dir"
    [ "$status" -eq 0 ] || fail "Mac file: exit status $status"
    want=$(games_in "$games")
    got=$(tr '\r' '\n' < "$dir/TrialOut.txt" | grep -c '^\[Event ')
    [ "$got" -eq "$want" ] || fail "Mac file: $got of $want games written"
    cmp -s "$work/mac.before" "$dir/Trial.txt" || fail "Mac file: the input changed"
    # b) A lone CR inside a line of a file of LF lines ends that line: the
    #    result word after it ends its game.
    dir="$work/cr"
    mkdir "$dir"
    printf '[White "A"]\n\n1.e4 e5\r1-0\n\n[White "B"]\n\n1.d4 d5 0-1\n' > "$dir/Trial.txt"
    cp "$dir/Trial.txt" "$work/cr.before"
    sorted_run "$dir"
    [ "$status" -eq 0 ] || fail "CR in a line: exit status $status"
    grep -a -q -F " File TrialOut.txt written with 2 games (0 dups dropped)" "$dir/.out" ||
      fail "CR in a line: the two games were not written as two"
    cmp -s "$work/cr.before" "$dir/Trial.txt" || fail "CR in a line: the input changed" ;;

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
      first_prompts "" "*"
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
    first_prompts ../input.pgn ""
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
