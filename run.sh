#!/usr/bin/env bash
# Trivane's one entry point: sets up a fresh Debian machine (packages, fonts), builds, and
# runs what it is asked.
#
#   ./run.sh demo [render options]   build, then render the built-in demo to demo.wav
#   ./run.sh test                    build, then run every test (unit, X11 under Xvfb, fuzz)
#   ./run.sh build                   set up and build only
#   ./run.sh bench [filter]          build, then run the benchmarks
#   ./run.sh trivane ARGS...         build, then run the trivane program
#
# TRIVANE_BUILD names the build folder (default build/); TRIVANE_SANITIZE=address|undefined|thread
# makes a sanitizer build in build-<sanitizer>/.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SANITIZE=${TRIVANE_SANITIZE:-}
BUILD=${TRIVANE_BUILD:-$ROOT/build${SANITIZE:+-$SANITIZE}}
JOBS=$(nproc)

log() { printf '== %s\n' "$*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local wanted missing=()
  wanted=$(grep -v '^\s*#' "$ROOT/setup/packages.txt" | awk 'NF { print $1 }')
  for p in $wanted; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  # The machine's own Node.js may bring npm outside Debian's packaging.
  command -v npm >/dev/null || missing+=(nodejs npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_fonts() {
  [ -x "$ROOT/setup/fonts.sh" ] || return 0
  "$ROOT/setup/fonts.sh" "$BUILD/share/trivane/fonts"
}

build() {
  install_packages
  local flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
               -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  [ -n "$SANITIZE" ] && flags+=("-DTRIVANE_SANITIZE=$SANITIZE")
  [ -f "$BUILD/build.ninja" ] || cmake -S "$ROOT" -B "$BUILD" "${flags[@]}" >&2
  cmake --build "$BUILD" -j "$JOBS" >&2
  install_fonts
}

run_tests() {
  build
  local status=0
  log "unit tests"
  # Every test runs on the headless window system; the X11 suite finds the Xvfb display.
  xvfb-run -a -s '-screen 0 1280x1024x24' \
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" || status=$?
  if [ -x "$ROOT/setup/fuzz.sh" ] && [ -z "$SANITIZE" ]; then
    log "fuzzing"
    "$ROOT/setup/fuzz.sh" "$ROOT" "$BUILD-fuzz" || status=$?
  fi
  return $status
}

cmd=${1:-help}
[ $# -gt 0 ] && shift
case "$cmd" in
  build) build ;;
  demo)  build; "$BUILD/bin/trivane" render -o "${TRIVANE_DEMO:-$ROOT/demo.wav}" "$@" ;;
  test)  run_tests ;;
  bench) build; for b in "$BUILD"/bench/bench_*; do [ -x "$b" ] && "$b" ${1:+--benchmark_filter="$1"}; done ;;
  trivane) build; exec "$BUILD/bin/trivane" "$@" ;;
  *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac
