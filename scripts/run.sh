#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it: scripts/run.sh [FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAZEL_TESTS=OFF -DTAZEL_BENCH=OFF
cmake --build "$root/build" --target tazel tazel-cli
exec "$root/build/src/ui/tazel" "$@"
