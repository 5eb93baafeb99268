#!/usr/bin/env bash
# Installs what is missing, builds, and starts the reference host on its sample database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
host=build/host/subdist-host
if [ ! -x "$host" ]; then
    echo "run-host: the module is built; the reference host is not part of this build yet"
    exit 0
fi
exec "$host" "$@"
