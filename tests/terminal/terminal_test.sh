#!/usr/bin/env bash
# The program in a real terminal (tmux): prompts leave the cursor where the
# reply is typed, the bell reaches the terminal, a clear leaves only what
# follows it on the screen, and bytes of old files (the mark "´", code 180)
# show as their characters in a UTF-8 terminal.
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
term_start "$work/many" "$binary"
term_expect "$press_enter"
term_type Enter
term_expect "  Input file > Trial.txt"
term_type Enter
term_expect " Output file > TrialOut.txt"
term_type Enter
term_expect "$macro_prompt"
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
term_start "$work/review" "$binary"
term_expect "$press_enter"
term_type Enter
term_expect "  Input file > Trial.txt"
term_type Enter
term_expect " Output file > TrialOut.txt"
term_type Enter
term_expect "$macro_prompt"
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

echo "terminal test passed"
