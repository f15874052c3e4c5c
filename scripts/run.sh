#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Arguments are
# passed to the program (an optional port, such as 6712).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
exec ./build/jotnet2 "$@"
