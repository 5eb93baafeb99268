#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang into ./build-fuzz and runs each for
# FUZZ_SECONDS (default 30) over its seed corpus and what earlier runs in this build folder found.
# Names after the command choose harnesses (default: all). Fails on the first finding; the input
# that found it is kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(PacketFuzz DialectFuzz IniFuzz NumberFuzz)
BUILD_TARGET=fuzzers bash scripts/build.sh -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSUBDIST_FUZZ=ON
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$BUILD_DIR/artifacts"
summary=()
for h in "${harnesses[@]}"; do
    found="$BUILD_DIR/corpus/$h"
    mkdir -p "$found"
    log="$BUILD_DIR/$h.log"
    echo "fuzz: $h for ${seconds}s"
    if ! "$BUILD_DIR/fuzz/$h" -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$BUILD_DIR/artifacts/$h-" "$found" "fuzz/corpus/$h" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $h found a fault; the input is in $BUILD_DIR/artifacts/"
        exit 1
    fi
    summary+=("$h: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -n 1)")
done
printf 'fuzz: %s\n' "${summary[@]}"
