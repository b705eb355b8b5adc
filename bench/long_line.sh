#!/usr/bin/env bash
# Runs the long-line search benchmark (ours and GNU grep on the same files)
# and prints the medians per line size, with the growth from 1 to 16 MB.
# Usage: bench/long_line.sh [build-dir] [repetitions]
set -euo pipefail
build=${1:-build}
reps=${2:-5}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/bench_long_line" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >&2
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {}
for r in runs:
    if r.get("aggregate_name") != "median": continue
    name = r["run_name"].replace("/real_time", "").replace("/iterations:3", "")
    who, search, mb = name.split("/")
    med.setdefault(search, {}).setdefault(who, {})[int(mb)] = r["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["time_unit"]]
print(f"{'search':20} {'who':6} {'1 MB':>9} {'4 MB':>9} {'16 MB':>9} {'16/1':>6}  (median ms)")
for search, whos in med.items():
    for who in ("tazel", "grep"):
        t = whos.get(who, {})
        if len(t) < 3: continue
        print(f"{search:20} {who:6} {t[1]:9.2f} {t[4]:9.2f} {t[16]:9.2f} {t[16] / t[1]:6.1f}")
PY
