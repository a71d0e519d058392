#!/usr/bin/env bash
# The program in a real terminal (tmux): prompts leave the cursor where the
# reply is typed, the bell reaches the terminal, and the screen shows what
# the dialogue wrote. Usage: terminal_test.sh QUILLON_BINARY
set -u
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tmux_lib.sh"

command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d /tmp/quillon-terminal-XXXXXX)
trap 'term_stop; rm -rf "$work"' EXIT

macro_prompt=" Enter Macro letter (optional), or Press Enter > "
done_prompt=" Done. Press Enter to exit... "

# 1. A prompt and the reply typed to it share a line, with the cursor right
#    after the prompt before typing and after the reply while typing.
mkdir "$work/prompt"
printf '[White "A"]\n[Black "B"]\n\n1.e4 e5 1-0\n' > "$work/prompt/Trial.txt"
term_start "$work/prompt" "$binary"
term_expect "$macro_prompt"
term_cursor_after "$macro_prompt"
term_type "x"
term_expect "${macro_prompt}x"
term_cursor_after "${macro_prompt}x"
term_type Enter
term_expect "$done_prompt"
term_cursor_after "$done_prompt"
term_type Enter
term_expect "[exit 0]"
term_stop

# 2. More than 500 games: the run beeps, and the bell reaches the terminal.
mkdir "$work/bell"
for ((i = 0; i < 501; i++)); do printf '1.e4 e5 1-0\n'; done > "$work/bell/Trial.txt"
term_start "$work/bell" "$binary"
term_expect "$macro_prompt"
term_type Enter
term_expect "$done_prompt"
grep -q $'\a' "$work/bell/.raw" || term_fail "no bell character reached the terminal"
[ "$(term_format '#{window_bell_flag}')" = 1 ] || term_fail "the terminal saw no bell"
term_type Enter
term_expect "[exit 0]"
term_stop

echo "terminal test passed"
