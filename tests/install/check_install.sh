#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the Debian package from
# it: the program and its manual page must land where they belong, the
# installed program must run, and the package must hold both.
#   check_install.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
[ -x "$work/prefix/bin/quillon" ] || fail "bin/quillon was not installed"
[ -f "$work/prefix/share/man/man1/quillon.1" ] || fail "share/man/man1/quillon.1 was not installed"
if command -v groff > /dev/null 2>&1; then
  warnings=$(groff -man -ww -z "$work/prefix/share/man/man1/quillon.1" 2>&1)
  [ -z "$warnings" ] || fail "the manual page does not format cleanly: $warnings"
fi
mkdir "$work/run"
(cd "$work/run" && printf 'q\n' | "$work/prefix/bin/quillon" > out.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
grep -q -F "Setting defaults" "$work/run/out.txt" || fail "the installed program did not start its dialogue"

if command -v cpack > /dev/null 2>&1 && command -v dpkg-deb > /dev/null 2>&1; then
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > cpack.log 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
  deb=$(find "$work/package" -maxdepth 1 -name 'quillon_*.deb' | head -n 1)
  if [ -z "$deb" ]; then
    fail "no package was made"
  else
    contents=$(dpkg-deb -c "$deb")
    grep -q -E '\./usr/bin/quillon$' <<< "$contents" || fail "the package lacks usr/bin/quillon"
    grep -q -E '\./usr/share/man/man1/quillon\.1' <<< "$contents" || fail "the package lacks the manual page"
    [ "$(dpkg-deb -f "$deb" Package)" = quillon ] || fail "the package is not named quillon"
  fi
else
  echo "cpack or dpkg-deb missing: the package was not checked"
fi
exit $failed
