cp "$SHARED/corpus/WorldChamp1886.pgn" Trial.txt
