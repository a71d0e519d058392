#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and builds the Debian package from
# it: the program, its compressed manual page, the copyright file and the
# changelog must land where Debian expects them, lintian must report no
# error on the package, and (as root) the package is installed with dpkg and
# an ordinary user runs "quillon games.pgn" in their own folder.
#   check_install.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d "${QUILLON_WORK_DIR:-/tmp}/quillon-install-XXXXXX")
installed_here=0
user_dir=""
cleanup() {
  if [ "$installed_here" = 1 ]; then dpkg --purge quillon > /dev/null 2>&1; fi
  [ -n "$user_dir" ] && rm -rf "$user_dir"
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Two copies of one game and one other game: macro A finds one group.
write_games() {
  printf '[Event "Havana"]\n[White "Capablanca"]\n[Black "Corzo"]\n[Result "0-1"]\n\n'
  printf '1.e4 e5 2.Nf3 Nc6 0-1\n\n'
  printf '[Event "Havana m"]\n[Site "Havana"]\n[White "Capablanca, Jose Raul"]\n'
  printf '[Black "Corzo y Prinzipe, Juan"]\n[Result "0-1"]\n\n1.e4 e5 2.Nf3 Nc6 0-1\n\n'
  printf '[Event "Other"]\n[White "A"]\n[Black "B"]\n[Result "1-0"]\n\n1.d4 d5 1-0\n'
}
# Defaults message, input, output, macro A, accept the page, done, exit.
replies=$'\n\n\nA\n\ny\n\n'

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
[ -x "$work/prefix/games/quillon" ] || fail "games/quillon was not installed"
page="$work/prefix/share/man/man6/quillon.6.gz"
if [ ! -f "$page" ]; then
  fail "share/man/man6/quillon.6.gz was not installed"
elif command -v groff > /dev/null 2>&1; then
  warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "the manual page does not format cleanly: $warnings"
fi
for doc in copyright changelog.gz; do
  [ -f "$work/prefix/share/doc/quillon/$doc" ] || fail "share/doc/quillon/$doc was not installed"
done
mkdir "$work/run"
(cd "$work/run" && printf 'q\n' | "$work/prefix/games/quillon" > out.txt 2>&1)
status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
grep -q -F "Setting defaults" "$work/run/out.txt" || fail "the installed program did not start its dialogue"

if ! command -v cpack > /dev/null 2>&1 || ! command -v dpkg-deb > /dev/null 2>&1; then
  echo "cpack or dpkg-deb missing: the package was not checked"
  exit $failed
fi
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(find "$work/package" -maxdepth 1 -name 'quillon_*.deb' | head -n 1)
[ -n "$deb" ] || { fail "no package was made"; exit $failed; }

contents=$(dpkg-deb -c "$deb")
for path in usr/games/quillon usr/share/man/man6/quillon.6.gz usr/share/doc/quillon/copyright \
            usr/share/doc/quillon/changelog.gz; do
  grep -q -E "\./$path\$" <<< "$contents" || fail "the package lacks $path"
done
[ "$(dpkg-deb -f "$deb" Package)" = quillon ] || fail "the package is not named quillon"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the games section"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
grep -q -E '^[^<>]+ <[^@ ]+@[^@ ]+\.[a-z]+>$' <<< "$maintainer" || fail "bad maintainer: $maintainer"
grep -q -i -E 'localhost|placeholder|todo' <<< "$maintainer" && fail "placeholder maintainer: $maintainer"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "the package has no long description"

# lintian, installed when missing (it needs root and apt-get for that).
if ! command -v lintian > /dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get > /dev/null 2>&1; then
    echo "Installing lintian"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian > "$work/apt.log" 2>&1 ||
      { apt-get update -qq > /dev/null 2>&1 &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lintian > "$work/apt.log" 2>&1; } ||
      { cat "$work/apt.log"; fail "lintian could not be installed"; }
  fi
fi
if command -v lintian > /dev/null 2>&1; then
  echo "lintian $deb:"
  lintian --fail-on error "$deb" 2>&1 |
    grep -v -F "running with root privileges" | tee "$work/lintian.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "lintian reports an error"
  grep -q '^E:' "$work/lintian.log" && fail "lintian reports an error"
else
  fail "lintian is missing and could not be installed"
fi

# dpkg -i, then an ordinary user runs the program in their folder. This
# changes the system, so only root does it, one test run at a time, and
# never over a quillon package that was installed before.
if [ "$(id -u)" -ne 0 ] || ! command -v runuser > /dev/null 2>&1; then
  echo "not root: the package was not installed"
  exit $failed
fi
exec 9> /tmp/quillon-package-test.lock
flock 9
if dpkg -s quillon > /dev/null 2>&1; then
  echo "a quillon package is installed already: it is left alone and not tested here"
  exit $failed
fi
dpkg -i "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; exit $failed; }
installed_here=1

user=nobody
user_dir=$(mktemp -d /tmp/quillon-user-XXXXXX)
write_games > "$user_dir/games.pgn"
chown -R "$user" "$user_dir"
as_user() {  # runs a command line as the ordinary user, in their folder, with a login PATH
  runuser -u "$user" -- env -i HOME="$user_dir" LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games \
    bash -c "cd '$user_dir' && $1"
}
[ "$(as_user 'quillon --version')" = "quillon 4.0" ] || fail "quillon --version as $user"
printf '%s' "$replies" | as_user 'quillon games.pgn' > "$work/user-run.txt" 2>&1
status=$?
[ "$status" -eq 0 ] || { cat "$work/user-run.txt"; fail "quillon games.pgn as $user ended with $status"; }
grep -q -F " File TrialOut.txt written with 2 games (1 dups dropped)" "$work/user-run.txt" ||
  { cat "$work/user-run.txt"; fail "quillon games.pgn as $user did not write its output"; }
for name in TrialOut.txt Quillon.INI; do
  [ "$(stat -c %U "$user_dir/$name" 2>/dev/null)" = "$user" ] ||
    fail "$name is not in the folder of $user"
  [ -e "/usr/games/$name" ] && fail "$name was written beside the program"
done
if command -v man > /dev/null 2>&1; then
  [ "$(man -w quillon 2>/dev/null)" = /usr/share/man/man6/quillon.6.gz ] ||
    fail "man quillon does not find the manual page"
fi
exit $failed
