#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest; then every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz harness for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Warnings are errors here so that none comes back unnoticed.
bash scripts/build.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 600
bash scripts/test-sanitized.sh
bash scripts/fuzz.sh
