#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a real terminal (tmux): prompts leave the cursor where the
# reply is typed, the bell reaches the terminal, a clear leaves only what
# follows it on the screen, and bytes of old files (the mark "´", code 180)
# show as their characters in a UTF-8 terminal; a page of UTF-8 names
# (accented, Cyrillic, Chinese, a combining accent) lines up in its columns;
# a long step shows a progress line on standard error and takes it away.
# Usage: terminal_test.sh QUILLON_BINARY CORPUS_DIR
set -u
binary=$(realpath "$1")
corpus=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tmux_lib.sh"

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d /tmp/quillon-terminal-XXXXXX)
trap 'term_stop; rm -rf "$work"' EXIT

press_enter=" Press Enter to continue... "
name_prompt="             > "
macro_prompt=" Enter Macro letter (optional), or Press Enter > "
done_prompt=" Done. Press Enter to exit... "
title=" Quillon 4.0 - Chess Sorter & Dup-killer"

# Starts a first run in DIR on its Trial.txt, takes the default names and
# waits at the macro prompt.
start_to_macro() {
  term_start "$1" "$binary"
  term_expect "$press_enter"
  term_type Enter
  term_expect "  Input file > Trial.txt"
  term_type Enter
  term_expect " Output file > TrialOut.txt"
  term_type Enter
  term_expect "$macro_prompt"
}

# As start_to_macro, then macro A up to the first page's prompt ($page_prompt).
start_macro_a() {
  start_to_macro "$1"
  term_type "A" Enter
  term_expect "$page_prompt" 30
}

# 1. The first run in a folder: the defaults message beeps and waits; Enter
#    clears the screen (scrollback included) before the file selection.
#    Every prompt keeps the cursor on its own line, right after it.
mkdir "$work/first"
printf '[White "A"]\n[Black "B"]\n\n1.e4 e5 1-0\n' > "$work/first/Trial.txt"
cp "$work/first/Trial.txt" "$work/first/Trial"$'\xb4'".txt"
term_start "$work/first" "$binary"
term_expect "$press_enter"
term_cursor_after "$press_enter"
grep -q $'\a' "$work/first/.raw" || term_fail "no bell character reached the terminal"
[ "$(term_format '#{window_bell_flag}')" = 1 ] || term_fail "the terminal saw no bell"
term_type Enter
term_expect "$title"
term_screen | grep -q -F "Setting defaults" && term_fail "the screen was not cleared"
[ "$(term_screen | sed -n 2p)" = "$title" ] || term_fail "the title is not at the top after the clear"
[ "$(term_format '#{history_size}')" = 0 ] || term_fail "the scrollback kept what the clear removed"
term_expect "  Input file > Trial.txt"
term_cursor_after "$name_prompt"
# The input name typed with the byte 180, as a name in an old file holds it.
term_type "Trial"
term_type -H b4
term_type ".txt" Enter
term_expect " Output file > TrialOut.txt"
term_cursor_after "$name_prompt"
term_type Enter
term_expect "$macro_prompt"
term_screen | grep -q -F "  Input:  Trial´.txt" || term_fail "byte 180 of the name is not shown as ´"
term_cursor_after "$macro_prompt"
term_type "q"
term_expect "${macro_prompt}q"
term_cursor_after "${macro_prompt}q"
term_type Enter
term_expect "[exit 0]"
term_stop

# 2. More than 500 games: the run beeps before the sort keys and again at
#    the end; the final prompt waits with the cursor after it.
mkdir "$work/many"
cp "$corpus/Capablanca.pgn" "$work/many/Trial.txt"
start_to_macro "$work/many"
: > "$work/many/.raw"
term_type Enter
term_expect " H for Help / Macro letter / or Press Enter > "
grep -q $'\a' "$work/many/.raw" || term_fail "no bell after reading 597 games"
term_type Enter
term_expect " Sort Key 1 > "
term_cursor_after " Sort Key 1 > "
term_type "White" Enter
term_expect " Sort Key 2 > "
term_type Enter
term_expect " Check for duplicates on keys 1 to ? (or press Enter) > "
: > "$work/many/.raw"
term_type Enter
term_expect "$done_prompt" 60
grep -q $'\a' "$work/many/.raw" || term_fail "no bell at the end of a run of 597 games"
term_cursor_after "$done_prompt"
term_type Enter
term_expect "[exit 0]"
term_stop

# 3. The page review of macro A: the first-runs hint waits in a terminal, a
#    player name holding byte 180 shows as "´", and every display after the
#    first starts on a cleared screen.
mkdir "$work/review"
{
  printf '[Event "London"]\n[Site "London"]\n[Date "1851.??.??"]\n[Round "1"]\n'
  printf '[White "Anders\xb4sen, Adolf"]\n[Black "Kieseritzky, Lionel"]\n[Result "1-0"]\n\n'
  printf '1.e4 e5 2.f4 exf4 3.Bc4 Qh4+ 4.Kf1 b5 1-0\n\n'
  printf '[Event "London"]\n[Site "London"]\n[Date "1851.06.21"]\n'
  printf '[White "Anderssen, A."]\n[Black "Kieseritzky"]\n[Result "1-0"]\n\n'
  printf '1.e4 e5 2.f4 exf4 3.Bc4 Qh4+ 4.Kf1 b5 1-0\n'
} > "$work/review/Trial.txt"
page_prompt=" Page:1 (Enter)-accept / o-options / group number (1-1) > "
start_to_macro "$work/review"
term_type "A" Enter
# A first run: the hint stays alone on the screen for its 4 seconds before
# the review starts, since a person is there to read it (piped runs go on
# at once).
term_expect " Request Help at all prompts to see 4.0 features" 30
term_screen | grep -q -F " Legend: " && term_fail "the review did not wait after the hint"
term_expect "$page_prompt" 30
term_cursor_after "$page_prompt"
term_screen | grep -q -F "Anders´s" || term_fail "byte 180 of the name is not shown as ´"
term_screen | grep -q -F " Legend: " || term_fail "the first page display lost what came before it"
term_type Enter
term_expect " Last page....done? (y/n) > "
term_cursor_after " Last page....done? (y/n) > "
term_type "n" Enter
# The page comes back on a cleared screen: the legend above the first
# display leaves it.
term_expect_gone " Legend: "
term_expect "$page_prompt"
[ "$(term_format '#{history_size}')" = 0 ] || term_fail "the scrollback kept what the clear removed"
term_type Enter
term_expect " Last page....done? (y/n) > "
term_type "y" Enter
term_expect "$done_prompt" 30
term_type Enter
term_expect "[exit 0]"
term_stop

# 4. A page of UTF-8 names: every game line is 76 columns wide on the
#    terminal, as glibc's wcwidth measures what tmux shows (a Chinese
#    character takes two columns, a combining accent none), and everything
#    the terminal was sent is valid UTF-8, the mark of an opened group too.
mkdir "$work/utf8"
cp "$here/../e2e/scenarios/utf8-pages-edit/input/Trial.txt" "$work/utf8/Trial.txt"
page_prompt=" Page:1 (Enter)-accept / o-options / group number (1-4) > "
# The rows of the page that end in the given marks, each with its width.
page_rows() {
  term_screen | sed -e 's/ *$//' | grep -E "[$1]\$" | while IFS= read -r row; do
    printf '%s|%s\n' "$(printf '%s' "$row" | LC_ALL=C.UTF-8 wc -L)" "$row"
  done
}
check_page() {
  local marks=$1 want=$2 rows
  rows=$(page_rows "$marks")
  [ "$(printf '%s\n' "$rows" | grep -c .)" -ge "$want" ] ||
    term_fail "fewer than $want page lines end in one of \"$marks\""
  printf '%s\n' "$rows" | grep -v '^76|' | grep -q . &&
    term_fail "page lines not 76 columns wide: $(printf '%s\n' "$rows" | grep -v '^76|')"
  iconv -f utf-8 -t utf-8 "$work/utf8/.raw" > /dev/null 2>&1 ||
    term_fail "the terminal was sent bytes that are not UTF-8"
}
start_macro_a "$work/utf8"
term_screen | grep -q -F "丁立人            Nepomnia', Ian" || term_fail "the Chinese name is not padded to its columns"
term_screen | grep -q -F "Ljubojev', Ljub'r" || term_fail "the name with a combining accent is not shown"
check_page "<?" 6
# Opening a group marks its other copy with byte 180, sent as "´".
term_type "2" Enter
term_expect " Group:2 Operation code or select item number > "
term_type Enter
term_expect_gone " Group:2 Operation code"
term_expect "$page_prompt"
term_screen | grep -q -F "Kecskemét Kecskemét         1927  3 1-0´" || term_fail "the mark of the opened group is not ´"
check_page "<?´" 7
term_type "q" Enter
term_expect " Quit? y/n > "
term_type "y" Enter
term_expect "[exit 0]"
term_stop

# 5. Long steps: a file large enough that a step takes more than a second
#    shows one progress line on standard error, written in place (a CR, the
#    line, an erase to its end) and taken away when the step ends, so the
#    screen at the end holds only the dialogue. Piped runs never get it
#    (the scenarios compare their standard error).
#    How long a step takes depends on the build and the machine, so the file
#    is first timed in an unattended run and made larger until the whole run
#    takes some five seconds: then reading alone passes the second.
mkdir "$work/progress"
progress_games=600000
make_progress_file() {
  awk -v n="$progress_games" 'BEGIN {
    for (i = 0; i < n; i++) printf "[White \"W%07d\"]\n1.e4 e5 %d.Nf3 1-0\n", (i * 7919) % n, i % 50 + 2
  }' > "$work/progress/Trial.txt"
}
make_progress_file
while [ "$progress_games" -lt 9600000 ]; do
  started=$(date +%s%N)
  "$binary" --batch --keys White --replace --output "$work/progress-timing.txt" \
    "$work/progress/Trial.txt" >/dev/null 2>&1 </dev/null || term_fail "the timing run failed"
  taken_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  [ "$taken_ms" -ge 5000 ] && break
  progress_games=$((progress_games * 2))
  make_progress_file
done
rm -f "$work/progress-timing.txt"
start_to_macro "$work/progress"
: > "$work/progress/.raw"
term_type Enter
term_expect " H for Help / Macro letter / or Press Enter > " 120
term_type Enter
term_expect " Sort Key 1 > "
term_type "White" Enter
term_expect " Sort Key 2 > "
term_type Enter
term_expect " Check for duplicates on keys 1 to ? (or press Enter) > "
term_type Enter
term_expect "$done_prompt" 120
LC_ALL=C grep -a -q -E $'\r (Reading games|Building indexes|Sorting|Writing sorted games): [0-9]+( of [0-9]+)? games[^\r]*\x1b\\[K' \
  "$work/progress/.raw" || term_fail "no progress line was written in place"
LC_ALL=C grep -a -q -F $'\r\x1b[K' "$work/progress/.raw" || term_fail "the progress line was not cleared"
term_screen | grep -q -E ': [0-9]+( of [0-9]+)? games' && term_fail "a progress line stayed on the screen"
term_screen | grep -q -F " File TrialOut.txt written with $progress_games games (0 dups dropped)" ||
  term_fail "the run did not write every game"
term_cursor_after "$done_prompt"
term_type Enter
term_expect "[exit 0]"
term_stop

echo "terminal test passed"
