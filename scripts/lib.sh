# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/demo and scripts/test: make sure the build tools and the
# libraries every build links (utf8proc, for character widths) are here.
# As root, missing packages are installed with apt-get; otherwise the script
# says exactly what to install and stops.

quillon_need_packages() {
  local missing=()
  command -v cmake >/dev/null 2>&1 || missing+=(cmake)
  command -v g++ >/dev/null 2>&1 || missing+=(g++)
  command -v make >/dev/null 2>&1 || missing+=(make)
  for pkg in libutf8proc-dev "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" \
      || { echo "apt-get could not install: ${missing[*]}"; exit 1; }
  else
    echo "Missing: ${missing[*]}"
    echo "Install them with:  sudo apt-get install ${missing[*]}"
    exit 1
  fi
}

quillon_jobs() {
  local n
  # QUILLON_JOBS caps the parallel jobs on a machine shared with others.
  if [ -n "${QUILLON_JOBS:-}" ]; then echo "$QUILLON_JOBS"; return; fi
  n=$(nproc 2>/dev/null || echo 2)
  [ "$n" -gt 8 ] && n=8
  echo "$n"
}

# True when clang++ can link a libFuzzer program here.
quillon_has_libfuzzer() {
  local dir
  dir=$(mktemp -d)
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    > "$dir/probe.cpp"
  clang++ -fsanitize=fuzzer "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1
  local ok=$?
  rm -rf "$dir"
  return $ok
}
