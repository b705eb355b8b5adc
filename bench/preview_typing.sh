#!/usr/bin/env bash
# Key press to painted row with the live preview pane hidden and shown, on a
# 1 MB page, in the real window under a private Xvfb:
#   bench/preview_typing.sh BUILD_DIR
# Prints the load of the machine before and after (the figures move with it).
set -uo pipefail
build=${1:-build}
bin="$build/src/ui/bench_preview_typing"
[ -x "$bin" ] || { echo "usage: $0 BUILD_DIR (with bench_preview_typing built)" >&2; exit 2; }
work=$(mktemp -d)
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/private_x.sh"
start_private_x "$work" || { echo "Xvfb did not start" >&2; exit 2; }
# Qt WebEngine under Xvfb (and as root): no sandbox, no GPU.
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
echo "load before: $(uptime)"
"$bin" 2>"$work/stderr.log"
status=$?
echo "load after: $(uptime)"
[ "$status" -eq 0 ] || tail -20 "$work/stderr.log" >&2
exit "$status"
