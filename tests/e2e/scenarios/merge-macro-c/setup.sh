# The example file of online exports from the source tree; --merge with
# macro C says it joins nothing and runs as --moves-only does.
cp "$SCENARIO/../../../../demo/Online.pgn" .
