# Exactly 500 games: the most that read without the beeps around the sort.
for ((i = 0; i < 500; i++)); do printf '[White "W%03d"]\n1.d4 d5 1/2-1/2\n' "$i"; done > Trial.txt
