#!/usr/bin/env bash
# Builds the whole tree under AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan and
# runs every test there, leak checking on. Fails on any report, also of a program a test starts.
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
bash scripts/build.sh -DSUBDIST_SANITIZE=ON
reports="$PWD/$BUILD_DIR/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# the programs that tests run as other users of the machine report here too
chmod 1777 "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="log_path=$reports/lsan"
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 1800 || status=$?
if [ -n "$(ls -A "$reports")" ]; then
    echo "test-sanitized: sanitizer reports:"
    for f in "$reports"/*; do
        echo "== $f"
        cat "$f"
    done
    status=1
fi
exit $status
