# An input file that exists but cannot be opened. The superuser may open
# anything, so the scenario is skipped when run as root.
[ "$(id -u)" = 0 ] && exit 77
printf '1.e4 e5 1-0\n' > Trial.txt
chmod 000 Trial.txt
