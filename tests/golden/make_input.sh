#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the game file of the corpus runs to standard output: the four
# corpus files as they are, then a second copy of every Capablanca game whose
# header is changed the way copies from other sources differ (initials for
# first names, a missing or unknown date, a year off by one, a missing event
# or round, an unknown result), every third one also cut after move 30 so it
# is a partial duplicate only, and every eleventh left out. Deterministic.
#   make_input.sh CORPUS_DIR > file
set -euo pipefail
corpus=$1
export LC_ALL=C
cat "$corpus/Capablanca.pgn" "$corpus/London1851.pgn" "$corpus/WorldChamp1886.pgn" \
    "$corpus/tatamast22.pgn"
awk '
  function flush(   i, line, cut) {
    if (n == 0) return
    g++
    if (g % 11 != 0) {
      cut = (g % 3 == 0)
      for (i = 1; i <= n; i++) {
        line = lines[i]
        if (line ~ /^\[White "/ && g % 5 == 0) sub(/, [A-Z][^"]*"/, ",J\"", line)
        if (line ~ /^\[Black "/ && g % 5 == 1) sub(/, [^"]*"/, "\"", line)
        if (line ~ /^\[Date "/ && g % 7 == 2) line = "[Date \"????.??.??\"]\r"
        if (line ~ /^\[Date "/ && g % 7 == 3) { y = substr(line, 8, 4) + 1; line = "[Date \"" y substr(line, 12) }
        if (line ~ /^\[Event "/ && g % 4 == 1) continue
        if (line ~ /^\[Site "/ && g % 4 == 0) sub(/"\]/, " CUB\"]", line)
        if (line ~ /^\[Site "/ && g % 4 == 2) line = "[Site \"?\"]\r"
        if (line ~ /^\[Round "/ && g % 6 == 0) continue
        if (line ~ /^\[Round "/ && g % 6 == 1) line = "[Round \"27\"]\r"
        if (line ~ /^\[Result "/ && g % 9 == 0) line = "[Result \"*\"]\r"
        if (cut && line ~ /(^| )3[1-9]\./) {
          # The move text ends before move 31, with the game'"'"'s result word.
          sub(/ ?3[1-9]\..*/, "", line)
          print line " " result "\r"
          print "\r"
          break
        }
        print line
      }
    }
    n = 0
  }
  /^\[Event / { flush() }
  { lines[++n] = $0 }
  /^\[Result "/ { result = $0; sub(/^\[Result "/, "", result); sub(/"\].*/, "", result) }
  END { flush() }
' "$corpus/Capablanca.pgn"
