# The example file of online exports from the source tree.
cp "$SCENARIO/../../../../demo/Online.pgn" .
