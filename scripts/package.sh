#!/usr/bin/env bash
# Builds a Release Debian package of Tazel with CPack and prints its path:
#   scripts/package.sh            -> build-release/package/tazel_VERSION_ARCH.deb
# Install it with: sudo apt-get install ./build-release/package/tazel_*.deb
# Everything but the path goes to standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" >&2
build=${TAZEL_RELEASE_BUILD:-$root/build-release}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
{
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTAZEL_TESTS=OFF -DTAZEL_BENCH=OFF "${launcher[@]}"
  cmake --build "$build" -j "$(nproc)"
  rm -rf "$build/package"
  cpack --config "$build/CPackConfig.cmake" -B "$build/package"
} >&2
deb=$(ls "$build"/package/tazel_*.deb)
echo "$deb"
