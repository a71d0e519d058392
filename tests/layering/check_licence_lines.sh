#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming the file, when a source file of the project (C++, CMake,
# shell or Python, or a script that starts with #!) has no SPDX licence line
# among its first three lines. Test data (scenario inputs and transcripts,
# golden runs, fuzz corpora) is not source and is passed over.
set -u
root=$1
tag='SPDX-License-Identifier: GPL-3.0-or-later'
missing=0
while IFS= read -r -d '' file; do
  name=${file##*/}
  case "$name" in
    *.cpp|*.h|CMakeLists.txt|*.cmake|*.sh|*.py) ;;
    *) [ "$(head -c 2 "$file")" = '#!' ] || continue ;;
  esac
  if ! head -n 3 "$file" | grep -qF "$tag"; then
    echo "${file#"$root"/}: no '$tag' line at its head"
    missing=1
  fi
done < <(find "$root" \( -path "$root/.git" -o -path "$root/build*" -o -path "$root/tests/e2e/scenarios" \
              -o -path "$root/tests/e2e/inputs" -o -path "$root/tests/golden/runs" -o -path "$root/fuzz/corpus" \
              -o -path "$root/fuzz/regressions" -o -path "$root/demo" -o -path "$root/man" \
              -o -path "$root/packaging" -o -path "$root/doc" \) -prune -o -type f -print0)
exit $missing
