#!/usr/bin/env bash
# The program in a real terminal (tmux): prompts leave the cursor where the
# reply is typed, the bell reaches the terminal, a clear leaves only what
# follows it on the screen, and bytes of old files (the mark "´", code 180)
# show as their characters in a UTF-8 terminal.
# Usage: terminal_test.sh QUILLON_BINARY
set -u
binary=$1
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
for ((i = 0; i < 501; i++)); do printf '1.e4 e5 1-0\n'; done > "$work/many/Trial.txt"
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
grep -q $'\a' "$work/many/.raw" || term_fail "no bell after reading 501 games"
term_type "A" Enter
term_expect "$done_prompt" 60
term_cursor_after "$done_prompt"
term_type Enter
term_expect "[exit 0]"
term_stop

echo "terminal test passed"
