#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One whole run of the real program on the game file that make_input.sh
# builds from the corpus, compared with the run as it was recorded: the
# screens (stdout.txt), the output, the resolve file and the settings file.
# These files are large, so each is kept as its SHA-256 (expected.sha256),
# with its first lines beside it in excerpts/ to read and to show what
# changed, and a short hash of every block of 50 lines (expected.blocks), so
# that a difference further on is shown too: the run's lines of the first
# block that differs. A run folder holds replies.txt and, for a random rule,
# seed.txt.
#   run_corpus_run.sh BINARY CORPUS_DIR RUN_FOLDER [--record]
# --record writes expected.sha256 and excerpts/ anew (read them before you
# commit them).
set -u
binary=$1
case "$binary" in /*) ;; *) binary="$PWD/$binary" ;; esac
corpus=$2
run=$(cd "$3" && pwd)
record=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
files=(stdout.txt TrialOut.txt Resolve.txt Quillon.INI)
excerpt_lines=100
block_lines=50

# "NAME INDEX HASH" for every block of block_lines lines of the file NAME.
blocks_of() {  # folder name
  (cd "$1" && perl -MDigest::SHA=sha256_hex -e '
    my ($name, $size) = @ARGV; my ($block, $lines, $index) = ("", 0, 0);
    open(my $in, "<:raw", $name) or die "$name: $!";
    my $put = sub { print "$name $index ", substr(sha256_hex($block), 0, 16), "\n"; $index++ };
    while (my $line = <$in>) {
      $block .= $line;
      if (++$lines == $size) { $put->(); $block = ""; $lines = 0 }
    }
    $put->() if $lines > 0;' "$2" "$block_lines")
}

work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-golden-XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$here/make_input.sh" "$corpus" > "$work/Trial.txt" || { echo "cannot make the input"; exit 1; }
seed=1
[ -f "$run/seed.txt" ] && seed=$(cat "$run/seed.txt")
(cd "$work" && QUILLON_TEST_SEED=$seed "$binary" < "$run/replies.txt" > stdout.txt 2> .stderr)
status=$?
if [ "$status" != 0 ]; then
  echo "exit status $status"; head -n 40 "$work/.stderr"; exit 1
fi
if grep -q -E 'runtime error|AddressSanitizer|LeakSanitizer' "$work/.stderr"; then
  echo "--- sanitizer report:"; head -n 40 "$work/.stderr"; exit 1
fi

present=()
for f in "${files[@]}"; do [ -f "$work/$f" ] && present+=("$f"); done

if [ "$record" = --record ]; then
  (cd "$work" && sha256sum "${present[@]}") > "$run/expected.sha256"
  for f in "${present[@]}"; do blocks_of "$work" "$f"; done > "$run/expected.blocks"
  rm -rf "$run/excerpts" && mkdir "$run/excerpts"
  for f in "${present[@]}"; do
    [ "$f" = Quillon.INI ] || head -n "$excerpt_lines" "$work/$f" > "$run/excerpts/$f"
  done
  echo "recorded: ${present[*]}"
  exit 0
fi

failed=0
expected_names=$(awk '{ print $2 }' "$run/expected.sha256" | sort | tr '\n' ' ')
present_names=$(printf '%s\n' "${present[@]}" | sort | tr '\n' ' ')
if [ "$expected_names" != "$present_names" ]; then
  echo "files written: $present_names; expected: $expected_names"
  failed=1
fi
while read -r hash name; do
  [ -f "$work/$name" ] || continue
  actual=$(sha256sum < "$work/$name" | cut -d' ' -f1)
  if [ "$actual" != "$hash" ]; then
    failed=1
    echo "--- $name differs from the recorded run"
    if [ -f "$run/excerpts/$name" ]; then
      diff -a "$run/excerpts/$name" <(head -n "$excerpt_lines" "$work/$name") | head -n 40 ||
        true
      cmp -s "$run/excerpts/$name" <(head -n "$excerpt_lines" "$work/$name") &&
        echo "    (its first $excerpt_lines lines are unchanged; the difference is further on)"
    fi
    if [ -f "$run/expected.blocks" ]; then
      # The first block of lines whose hash differs, or which one side lacks.
      first=$(diff <(grep "^$name " "$run/expected.blocks") <(blocks_of "$work" "$name") |
                sed -n 's/^[<>] [^ ]* \([0-9]*\) .*/\1/p' | sort -n | head -n 1)
      if [ -n "$first" ]; then
        from=$((first * block_lines + 1))
        to=$((from + block_lines - 1))
        echo "    first difference in lines $from to $to; the run has there:"
        sed -n "${from},${to}p" "$work/$name" | cat -A | sed 's/^/    /' | head -n "$block_lines"
      fi
    fi
  fi
done < "$run/expected.sha256"
if [ "$failed" != 0 ] && [ -n "${QUILLON_WORK_DIR:-}" ]; then
  keep="$QUILLON_WORK_DIR/golden-failed-$(basename "$run")"
  rm -rf "$keep" && cp -R "$work" "$keep" && echo "the run's files are kept in $keep"
fi
exit $failed
