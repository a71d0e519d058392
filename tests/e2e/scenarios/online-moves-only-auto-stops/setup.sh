# The example file of online exports, after seven pairs of plain copies that
# sort before it and five that sort after it, so its groups fill the middle
# one of three pages.
copies() {  # first move pair, number of pairs
  for ((k = 1; k <= $2; k++)); do
    moves="1.$1"
    for ((m = 1; m <= k; m++)); do
      moves="$moves $((2 * m)).Nf3 Nf6 $((2 * m + 1)).Ng1 Ng8"
    done
    for copy in 1 2; do
      printf '[Event "Club"]\n[Site "Here"]\n[Date "2026.01.%02d"]\n[Round "1"]\n' "$k"
      printf '[White "Player, A"]\n[Black "Player, B"]\n[Result "1-0"]\n\n%s 1-0\n\n' "$moves"
    done
  done
}
{ copies "a3 a6" 7; copies "g3 g6" 5; cat "$SCENARIO/../../../../demo/Online.pgn"; } > Online.pgn
