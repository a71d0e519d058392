#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program as the unprivileged user nobody when the suite runs
# as root, for the tests of permission bits, which root ignores (they skip
# in the root run). As any other user those tests have run already, so
# this one is skipped (77).
#   as_unprivileged_user.sh PROGRAM ARGUMENTS...
set -u
[ "$(id -u)" -eq 0 ] || { echo "not root: the tests ran as this user already"; exit 77; }
command -v setpriv >/dev/null 2>&1 || { echo "setpriv is missing (util-linux)"; exit 77; }
out=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$@" 2>&1)
status=$?
printf '%s\n' "$out"
# A filter that matches nothing would pass without testing anything.
if printf '%s\n' "$out" | grep -q -E '^\[==========\] 0 tests'; then
  echo "no test matched"; exit 1
fi
if printf '%s\n' "$out" | grep -q -F '[  SKIPPED ]'; then
  echo "a test skipped although it ran as nobody"; exit 1
fi
exit $status
