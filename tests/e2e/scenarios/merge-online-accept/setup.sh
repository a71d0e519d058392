# The example files of the source tree, online exports and plain copies of
# the same games, with two more copies of the Evergreen game: one online
# with clocks, initials and another year, one plain with Round and Elo.
demo="$SCENARIO/../../../../demo"
cat "$demo/Online.pgn" "$demo/Trial.txt" Extra.pgn > Mixed.pgn
rm Extra.pgn
