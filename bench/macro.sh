#!/bin/sh
# Runs the macro benchmarks in one session and prints their medians: the
# interpreter's loop at 250k/500k/1M passes (with the time per pass, which
# must stay flat) beside Perl's, and the upper-casing macro over a document
# beside Perl's. Usage: bench/macro.sh BUILD_DIR [REPETITIONS]
set -eu
build=${1:?usage: bench/macro.sh BUILD_DIR [REPETITIONS]}
reps=${2:-5}
for b in bench_macro bench_macro_bindings; do
  "$build/bench/$b" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null
done | awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/\/manual_time$/, "", name)
    scale = 1; if ($5 ~ /ns/) scale = 1e-6; else if ($5 ~ /us/) scale = 1e-3; else if ($5 ~ /^"?s/) scale = 1e3
    ms = $3 * scale; cpu = $4 * scale
    n = split(name, parts, "/"); arg = parts[2] + 0; base = parts[1]
    med[name] = ms
    # CPU time beside the wall time: the machine may be busy with other work
    # (a subprocess peer shows its own CPU only in the wall time).
    printf "%-40s median %10.1f ms (cpu %8.1f ms)", name, ms, cpu
    if (arg > 0) printf "   %8.3f us per pass/line", ms * 1000 / arg
    printf "\n"
    order[++count] = name
  }
  END {
    for (i = 1; i <= count; ++i) {
      name = order[i]
      if (name ~ /^BM_Macro/) {
        peer = name; sub(/^BM_Macro/, "BM_Perl", peer)
        if (peer in med && med[peer] > 0) printf "%-40s ratio to Perl %.1f\n", name, med[name] / med[peer]
      }
    }
  }'
