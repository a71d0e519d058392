# The mixed file of merge-online-accept: the example files of the source
# tree and two more copies of the Evergreen game.
demo="$SCENARIO/../../../../demo"
cat "$demo/Online.pgn" "$demo/Trial.txt" "$SCENARIO/../merge-online-accept/input/Extra.pgn" > Mixed.pgn
