# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for driving the real program in a tmux terminal. Each test gets its
# own tmux server (a private socket), so nothing touches a user's sessions.
#   term_start WORKDIR CMD...   start CMD in a 100x40 UTF-8 terminal; every
#                               byte it writes is also recorded in WORKDIR/.raw
#   term_expect TEXT [SECONDS]  wait until TEXT is on the screen
#   term_expect_gone TEXT [S]   wait until TEXT has left the screen
#   term_type KEYS...           type (tmux send-keys; "Enter" is the key)
#   term_screen                 the visible screen, one line per row
#   term_cursor                 "x y" of the cursor
#   term_stop                   end the server
set -u

term_fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  term_screen | sed -e 's/^/| /'
  term_stop
  exit 1
}

term_start() {
  TERM_WORK=$1
  shift
  TERM_SOCKET="$TERM_WORK/.tmux-socket"
  : > "$TERM_WORK/.raw"
  # The program waits for the go file, so the recording misses nothing.
  local cmd
  printf -v cmd '%q ' "$@"
  tmux -u -S "$TERM_SOCKET" -f /dev/null new-session -d -x 100 -y 40 -s quillon \
    "cd $(printf %q "$TERM_WORK") && while [ ! -e .go ]; do sleep 0.02; done; \
     env LANG=C.UTF-8 LC_ALL=C.UTF-8 $cmd; echo \"[exit \$?]\"; sleep 600"
  tmux -S "$TERM_SOCKET" set-option -g monitor-bell on >/dev/null
  tmux -S "$TERM_SOCKET" set-option -g bell-action any >/dev/null
  tmux -S "$TERM_SOCKET" set-option -g history-limit 2000 >/dev/null
  tmux -S "$TERM_SOCKET" pipe-pane -t quillon -o "cat >> $(printf %q "$TERM_WORK/.raw")"
  touch "$TERM_WORK/.go"
}

term_screen() { tmux -S "$TERM_SOCKET" capture-pane -p -N -t quillon 2>/dev/null; }

term_cursor() { tmux -S "$TERM_SOCKET" display-message -p -t quillon '#{cursor_x} #{cursor_y}'; }

term_format() { tmux -S "$TERM_SOCKET" display-message -p -t quillon "$1"; }

term_expect() {
  local text=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    term_screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  term_fail "\"$text\" did not appear within ${seconds}s"
}

# Waits until TEXT is no longer on the screen.
term_expect_gone() {
  local text=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 20; i++)); do
    term_screen | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  term_fail "\"$text\" stayed on the screen for ${seconds}s"
}

term_type() { tmux -S "$TERM_SOCKET" send-keys -t quillon "$@"; }

term_stop() { tmux -S "$TERM_SOCKET" kill-server 2>/dev/null || true; }

# Asserts the cursor stands right after TEXT, on the row where TEXT ends: the
# prompt and the reply typed to it share one line.
term_cursor_after() {
  local text=$1 row line x y
  read -r x y < <(term_cursor)
  line=$(term_screen | sed -n "$((y + 1))p")
  case "$line" in
    *"$text") ;;
    *) term_fail "cursor row $y holds \"$line\", not a line ending in \"$text\"" ;;
  esac
  # Columns count characters, not bytes.
  local width
  width=$(printf '%s' "$line" | LC_ALL=C.UTF-8 wc -m)
  [ "$x" -eq "$width" ] || term_fail "cursor at column $x, the line ends at column $width"
}
