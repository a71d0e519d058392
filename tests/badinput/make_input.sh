#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes one broken game file, by name, to standard output. Real games come
# from the corpus folder given as the second argument. Everything is made
# the same way on every run (fixed seeds), so a failure can be repeated.
#   make_input.sh NAME CORPUS_DIR > file
set -euo pipefail
name=$1
corpus=$2
export LC_ALL=C

# Pseudo-random bytes from a fixed seed. Ctrl-Z (26) is left out: it ends
# the text, and the rest of the file would never be read.
random_bytes() {  # count seed
  printf "$(awk -v n="$1" -v seed="$2" 'BEGIN {
    srand(seed)
    for (i = 0; i < n; i++) { b = int(rand() * 255); if (b >= 26) b++; printf "\\x%02x", b } }')"
}

# The real games of the corpus, in turn, until `count` games were written.
real_games() {  # count
  awk -v want="$1" '
    FNR == 1 && NR > 1 { flush() }
    /^\[Event / && text != "" && moves { flush() }
    { text = text $0 "\n"; if ($0 !~ /^\[/ && $0 != "") moves = 1 }
    function flush() { if (text != "" && moves && written < want) { printf "%s\n", text; written++ } text = ""; moves = 0 }
    END { flush() }' "$corpus"/Capablanca.pgn "$corpus"/London1851.pgn "$corpus"/WorldChamp1886.pgn \
                      "$corpus"/Capablanca.pgn "$corpus"/London1851.pgn "$corpus"/WorldChamp1886.pgn \
                      "$corpus"/Capablanca.pgn "$corpus"/London1851.pgn "$corpus"/WorldChamp1886.pgn \
                      "$corpus"/Capablanca.pgn "$corpus"/London1851.pgn "$corpus"/WorldChamp1886.pgn \
                      "$corpus"/Capablanca.pgn "$corpus"/London1851.pgn "$corpus"/WorldChamp1886.pgn
}

# A short real game, used to surround the broken ones so groups still form.
opening='1.e4 e5 2.Nf3 Nc6 3.Bb5 a6 4.Ba4 Nf6 5.O-O Be7 6.Re1 b5 7.Bb3 d6 8.c3 O-O
9.h3 Nb8 10.d4 Nbd7 11.c4 c6 12.cxb5 axb5 13.Nc3 Bb7 14.Bg5 b4 15.Nb1 h6
16.Bh4 c5 17.dxe5 Nxe4 18.Bxe7 Qxe7 19.exd6 Qf6 20.Nbd2 Nxd6 21.Nc4 Nxc4
22.Bxc4 Nb6 23.Ne5 Rae8 24.Bxf7+ Rxf7 25.Nxf7 Rxe1+ 26.Qxe1 Kxf7 27.Qe3 Qg5'

# A game of `length` characters once its lines are joined by one character:
# header lines of 80 characters, a padded Site line and a short move text.
long_game() {  # length
  local length=$1 line total=0 pad
  line='[Annotator "'$(printf 'x%.0s' $(seq 66))'"]'
  while ((total + ${#line} + 1 <= length - 40)); do
    printf '%s\n' "$line"
    total=$((total + ${#line} + 1))
  done
  pad=$((length - total - 10 - 21))
  printf '[Site "%s"]\n' "$(printf 'y%.0s' $(seq $pad))"
  printf '1.e4 e5 2.Nf3 Nc6 1-0\n\n'
}

header() {  # white black result
  printf '[Event "Bad input"]\n[Site "Here"]\n[Date "1990.01.01"]\n[Round "1"]\n'
  printf '[White "%s"]\n[Black "%s"]\n[Result "%s"]\n\n' "$1" "$2" "$3"
}

case "$name" in
  random-bytes)
    random_bytes 65536 7 ;;
  random-text)
    # Random bytes with line ends and result words among them, so that some
    # lines end games and the later steps see what the reader made of them.
    RANDOM=11
    for ((g = 0; g < 60; g++)); do
      random_bytes $((RANDOM % 300 + 1)) $((g + 100))
      printf '\n1.e4 '
      random_bytes $((RANDOM % 200)) $((g + 500))
      printf ' 1-0\n'
    done ;;
  huge-line)
    # One line of about 5 MB, no line end at all.
    head -c 5000000 < <(yes '1.e4 e5 2.Nf3 Nc6') | tr '\n' ' ' ;;
  games-4001)
    real_games 4001 ;;
  game-9001)
    # A game of exactly 9000 characters (its lines joined by one character
    # each), which is kept, and one of 9001, which is not; short games around.
    header "Long" "Game" "1-0"
    printf '1.e4 e5 1-0\n\n'
    long_game 9000
    header "Long" "Game" "1-0"
    printf '1.e4 e5 1-0\n\n'
    long_game 9001
    header "Long" "Game" "1-0"
    printf '1.e4 e5 1-0\n' ;;
  brackets)
    printf '[White "Smith]\n[Black Jones"]\n[Result "1-0"]\n\n1.e4 e5 1-0\n\n'
    printf '[[Event "x"]]\n[Site "a"b"c"]\nWhite "x"]\n[Date "1990.01.01"\n\n1.e4 e5 1-0\n\n'
    printf '[Event "unclosed\n[Site ""]]]\n[Round """"]\n\n1.e4 e5 1-0\n\n'
    printf '[White "Smith"\n[Black "Jones"\n[Result "1-0"\n\n1.e4 e5 1-0\n\n'
    printf '[ ]\n[]\n[\n]\n"\n\n1.e4 e5 1-0\n\n'
    printf '[White "{Smith"]\n[Black "(Jones"]\n\n1.e4 {unclosed comment e5 (unclosed 2.Nf3 1-0\n\n'
    printf '[White "Smith"]\n[Black "Jones"]\n\n1.e4 e5} 2.Nf3)) Nc6]] 1-0\n' ;;
  long-headers)
    long300=$(printf 'L%.0s' $(seq 300))
    long1200=$(printf 'M%.0s' $(seq 1200))
    for w in A B; do
      header "Smith" "Jones" "1-0"; printf '%s\n' "$opening 1-0"; printf '\n'
      printf '[Event "%s"]\n[White "Smith"]\n[Black "Jones"]\n\n%s 1-0\n\n' "$long300" "$opening"
      printf '[Event "%s"]\n[Site "%s"]\n[White "Smith"]\n\n%s 1-0\n\n' "$long1200" "$long300" "$opening"
      printf '[White "%s"]\n[Black "%s"]\n\n%s 1-0\n\n' "$long300" "$long1200" "$opening"
      # Many short tags: the header passes 255 characters before White.
      for t in $(seq 20); do printf '[Tag%02d "value %02d"]\n' "$t" "$t"; done
      printf '[White "Late"]\n[Black "Tags"]\n\n%s 1-0\n\n' "$opening"
    done ;;
  illegal-moves)
    # The same opening with broken continuations, so that every macro finds
    # groups and compares the games on the board.
    for tail in "28.Kxh8 Qxh7 29.e9 1-0" "28.Qe8+ Kxe8 29.O-O-O O-O 1-0" "28.zz9 xx 29.!!? 1-0" \
                "28.e8=K a1=Q 29.Bxb5 1-0" "28.Nf3 Nf3 Nf3 Nf3 1-0" "28.Qxe7 Qxe7 29.Qxe7 0-1" \
                "28... 29... 30 1/2-1/2" "28.Q 29.x 30.= 31.+ 1-0" "28.a8=Q b1=N 29.exf8=R 1-0"; do
      header "Smith" "Jones" "1-0"; printf '%s %s\n\n' "$opening" "$tail"
    done
    header "Bogus" "Start" "1-0"; printf '1.e5 e4 2.Ke3 Ke6 3.Qh5 Qh4 4.Qxh4 1-0\n\n'
    header "Bogus" "Start" "1-0"; printf '1.e5 e4 2.Ke3 Ke6 3.Qh5 Qh4 4.Qxh4 1-0\n\n'
    header "Castle" "Early" "1-0"; printf '1.O-O O-O-O 2.0-0 000 3.00 1-0\n\n'
    header "Castle" "Early" "1-0"; printf '1.O-O O-O-O 2.0-0 000 3.00 1-0\n' ;;
  numbers-only)
    for w in 1 2; do
      header "Num" "Bers" "1-0"; printf '1. 2. 3. 4. 5. 6. 7. 8. 9. 10. 1-0\n\n'
      header "Num" "Bers" "*"; printf '1.e4 2. 3. 4... 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 *\n\n'
      header "Num" "Dots" "1-0"; printf '1.e4 ....... 2... .. . 3. 1-0\n\n'
    done ;;
  results-only)
    printf '1-0\n0-1\n*\n1/2-1/2\n(1-0)\nDraw\n\n1-0 1-0\n[Result "1-0"]\n1-0\n' ;;
  copies-21 | copies-300)
    # One game copied many times, its headers varied so the copies differ:
    # more copies than a review slot holds in place, or a fuzzy set can
    # number.
    for ((g = 1; g <= ${name#copies-}; g++)); do
      header "Smith $g" "Jones" "1-0"
      printf '%s 28.Qe8+ Kxe8 29.Re1+ 1-0\n\n' "$opening"
    done ;;
  *)
    echo "unknown input $name" >&2; exit 2 ;;
esac
