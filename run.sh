#!/usr/bin/env bash
# Builds the programs in release mode and starts one: ./run.sh [Tarvo|LumicadLite|Zentrik] [args...]
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
build=${BUILD_DIR:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
program=${1:-Tarvo}
[ $# -gt 0 ] && shift
exe="$build/bin/$program"
[ -x "$exe" ] || { echo "run.sh: no program named $program" >&2; exit 1; }
exec "$exe" "$@"
