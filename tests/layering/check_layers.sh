#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every project include in src/ points down a floor or stays in
# its own folder, that the folders of computing code include no console,
# and that the folders form no include loop. Prints each
# offending file and include and exits 1; exits 0 when the tree is clean.
#   check_layers.sh [SRC_DIR]
set -u
src=${1:-"$(cd "$(dirname "$0")/../../src" && pwd)"}

# The floors, lowest first. Folders on one line share a floor and must not
# include each other.
floors=(
  "platform"
  "text"
  "dialogue"
  "settings"
  "chess gametext"
  "sorting"
  "report"
  "review"
  "fuzzy"
  "run"
)
# Computing code takes no console: it hands bad input and impossible states
# to its caller. These folders may include neither the console nor the
# dialogue code built on it.
no_console=(text settings chess gametext)
declare -A takes_no_console
for folder in "${no_console[@]}"; do takes_no_console[$folder]=1; done

declare -A floor_of
for i in "${!floors[@]}"; do
  for folder in ${floors[$i]}; do floor_of[$folder]=$i; done
done

failed=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

for path in "$src"/*/*.h "$src"/*/*.cpp; do
  [ -f "$path" ] || continue
  rel=${path#"$src"/}
  from=${rel%%/*}
  if [ -z "${floor_of[$from]+set}" ]; then
    echo "$rel: folder $from/ is on no floor (add it to the floors in $0)"
    failed=1
    continue
  fi
  while IFS= read -r target; do
    to=${target%%/*}
    [ "$to" = "$target" ] && continue  # an include without a folder
    if [ -n "${takes_no_console[$from]+set}" ] &&
       { [ "$target" = "platform/console.h" ] || [ "$to" = "dialogue" ]; }; then
      echo "$rel: includes \"$target\", but $from/ takes no console"
      failed=1
    fi
    [ "$to" = "$from" ] && continue
    if [ -z "${floor_of[$to]+set}" ]; then
      echo "$rel: includes \"$target\" from folder $to/, which is on no floor"
      failed=1
    elif [ "${floor_of[$to]}" -gt "${floor_of[$from]}" ]; then
      echo "$rel: includes \"$target\", which is a floor above $from/"
      failed=1
    elif [ "${floor_of[$to]}" -eq "${floor_of[$from]}" ]; then
      echo "$rel: includes \"$target\", which is beside $from/ on the same floor"
      failed=1
    fi
    echo "$from $to" >> "$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$path")
done

# A loop between folders, whatever the floors say.
if [ -s "$edges" ]; then
  loop=$(sort -u "$edges" | tsort 2>&1 >/dev/null)
  if [ -n "$loop" ]; then
    echo "folders include each other in a loop:"
    # tsort names the folders of each loop after a line of its own.
    echo "$loop" | sed -n 's/^tsort: //p' |
      awk '/input contains a loop/ { if (l != "") print "  " l; l = ""; next }
           { l = (l == "" ? $0 : l " " $0) }
           END { if (l != "") print "  " l }'
    failed=1
  fi
fi

if [ "$failed" = 0 ]; then
  echo "layering: every include points down a floor or stays in its folder"
fi
exit $failed
