#!/usr/bin/env bash
# Builds the bitmap-reader fuzz target with clang (libFuzzer + AddressSanitizer) and runs it
# for a bounded time on a seed corpus it makes. Exits non-zero when the fuzzer finds a crash.
#   setup/fuzz.sh <repository> <build folder>
set -euo pipefail

ROOT=${1:?repository}
BUILD=${2:?build folder}
SECONDS_TO_RUN=${TRIVANE_FUZZ_SECONDS:-45}

log() { printf '== fuzz: %s\n' "$*" >&2; }

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DTRIVANE_SANITIZE=address -DTRIVANE_FUZZ=ON \
    "-DCMAKE_SHARED_LINKER_FLAGS=-shared-libasan" "-DCMAKE_EXE_LINKER_FLAGS=-shared-libasan" >&2
fi
# The window-system library refuses undefined symbols, so the sanitizer runtime is the shared
# one, found here at run time.
# The runtime is loaded with the program's libraries rather than strictly first; that is fine here.
export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LD_LIBRARY_PATH="$(dirname "$(clang -print-file-name=libclang_rt.asan-x86_64.so)")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
cmake --build "$BUILD" --target fuzz_dib_read fuzz_dib_seeds >&2

CORPUS="$BUILD/fuzz-corpus/dib"
rm -rf "$CORPUS"
mkdir -p "$CORPUS"
"$BUILD/bin/fuzz_dib_seeds" "$CORPUS"
log "running fuzz_dib_read for ${SECONDS_TO_RUN}s on $(ls "$CORPUS" | wc -l) seeds"
cd "$BUILD"
# Crash inputs land in the build folder (crash-*) for a person to replay.
"$BUILD/bin/fuzz_dib_read" -max_total_time="$SECONDS_TO_RUN" -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 "$CORPUS"
