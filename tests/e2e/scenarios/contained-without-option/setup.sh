# The file of games cut short from contained-cut-copies, read with
# --moves-only alone: nothing joins.
cp "$SCENARIO/../contained-cut-copies/input/Cut.pgn" .
