# One game more than 500: a beep before the sort keys and one before the end.
for ((i = 0; i < 501; i++)); do printf '[White "W%03d"]\n1.d4 d5 1/2-1/2\n' "$i"; done > Trial.txt
