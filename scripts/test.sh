#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs
# every test; then runs the core tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and gives each fuzz target a short run when
# clang is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
jobs=$(nproc)
# A compiler cache, when the machine has one, lets repeated runs skip what has
# not changed.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
chmod 700 "$XDG_RUNTIME_DIR"
home=$(mktemp -d)
export TAZEL_HOME="$home"
export XDG_STATE_HOME="$home/state"
trap 'rm -rf "$XDG_RUNTIME_DIR" "$home"' EXIT

echo "== build (warnings are errors)"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAZEL_WERROR=ON "${launcher[@]}"
cmake --build "$root/build-test" -j "$jobs"
echo "== tests"
ctest --test-dir "$root/build-test" -j "$jobs" --output-on-failure

if [ -x "$root/build-test/src/ui/tazel" ]; then
  echo "== end-to-end test under Xvfb"
  "$root/tests/e2e/run_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== Japanese input through Mozc with IBus and with fcitx5 under Xvfb"
  "$root/tests/e2e/ime_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== dragging text with the mouse under Xvfb"
  "$root/tests/e2e/drag_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== preview in a browser, web search and addresses under Xvfb"
  "$root/tests/e2e/preview_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== live preview pane (Qt WebEngine) under Xvfb"
  "$root/tests/e2e/live_preview_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== several documents in tabs, files handed to the running window, under Xvfb"
  "$root/tests/e2e/tabs_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== colours on a dark desktop under Xvfb"
  "$root/tests/e2e/theme_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== F1 and the help, several files on the command line, grep's folder under Xvfb"
  "$root/tests/e2e/help_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== grep window and saving LF files under Xvfb"
  "$root/tests/e2e/grep_save_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== end tags, abbreviations and the completion list typed under Xvfb"
  "$root/tests/e2e/html_typing_e2e.sh" "$root/build-test/src/ui/tazel"
  echo "== edits kept through kill -9 and restored at the next start under Xvfb"
  "$root/tests/e2e/recovery_e2e.sh" "$root/build-test/src/ui/tazel"
  # The Debian package is made from the tree just built (scripts/package.sh
  # makes the Release one), so CI compiles everything once.
  echo "== Debian package: lintian, desktop entry, metadata, manual pages, first start"
  "$root/tests/e2e/package_test.sh" "$root/build-test"
fi

echo "== core tests under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAZEL_WERROR=ON \
      -DTAZEL_SANITIZE=ON -DTAZEL_GUI=OFF -DTAZEL_BENCH=OFF "${launcher[@]}"
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" -j "$jobs" -L core --output-on-failure

if command -v clang++ >/dev/null; then
  echo "== fuzz targets (short run each)"
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTAZEL_FUZZ=ON -DTAZEL_GUI=OFF -DTAZEL_TESTS=OFF -DTAZEL_BENCH=OFF "${launcher[@]}"
  cmake --build "$root/build-fuzz" -j "$jobs"
  for f in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$root/fuzz/corpus/${name#fuzz_}"
    args=(-max_total_time="${TAZEL_FUZZ_SECONDS:-20}" -rss_limit_mb=2048)
    tmp=$(mktemp -d)
    if [ -d "$corpus" ]; then "$f" "${args[@]}" "$tmp" "$corpus" >"$tmp.log" 2>&1 || { tail -50 "$tmp.log"; exit 1; }
    else "$f" "${args[@]}" "$tmp" >"$tmp.log" 2>&1 || { tail -50 "$tmp.log"; exit 1; }; fi
    echo "$name: $(grep -E '^#[0-9]+.*DONE' "$tmp.log" | tail -1)"
    rm -rf "$tmp" "$tmp.log"
  done
fi
echo "== all tests passed"
