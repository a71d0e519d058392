# 4001 one-line games, one more than the old limit: all are read and written.
for ((i = 0; i < 4001; i++)); do printf '1. e4 e5 2. Nf3 1-0\n'; done > Trial.txt
