#!/usr/bin/env bash
# Installs what is missing, builds, and starts the reference host on its sample database.
# Options after the command go to the host (see build/host/subdist-host --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/host/subdist-host "$@"
