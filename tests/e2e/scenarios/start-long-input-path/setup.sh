# The games lie in a folder deep enough that their absolute path, given as
# the argument, is 200 characters long.
folder=dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd/eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee
mkdir -p "$folder" && mv games.pgn "$folder/" || exit 1
path="$PWD/$folder/games.pgn"
[ ${#path} -eq 200 ] || { echo "the input path has ${#path} characters, not 200"; exit 1; }
