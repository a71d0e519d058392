cp "$SHARED/corpus/tatamast22.pgn" Trial.txt
