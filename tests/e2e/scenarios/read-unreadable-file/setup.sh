# An input file that exists but cannot be opened. The superuser may open
# anything, so as root the program runs as nobody (the file "unprivileged").
printf '1.e4 e5 1-0\n' > Trial.txt
chmod 000 Trial.txt
