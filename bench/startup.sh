#!/usr/bin/env bash
# Start-up time: process start to main window shown, for qentro and for a minimal Qt Widgets
# program showing one empty window, run alternately in the same session.
#   bench/startup.sh [BUILD_DIR] [RUNS]
# Needs the benchmarks built (build/bench/bench_startup, build/bench/bench_startup_floor).
# Uses the display in DISPLAY when there is one, the offscreen platform otherwise.
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-21}
qentro=$build/bench/bench_startup
floor=$build/bench/bench_startup_floor
for p in "$qentro" "$floor"; do
  [ -x "$p" ] || { echo "missing $p: configure with -DQENTRO_BENCH=ON and build" >&2; exit 2; }
done
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"  # Cost.cst is written in the working directory

# Milliseconds from just before the process starts until it reports its first paint.
measure() {
  local t0 line
  t0=$EPOCHREALTIME
  line=$("$1" | grep '^shown_ns ')
  awk -v t0="$t0" -v t1="${line#shown_ns }" 'BEGIN { printf "%.2f\n", (t1 / 1e6) - (t0 * 1e3) }'
}

measure "$qentro" >/dev/null; measure "$floor" >/dev/null  # warm the caches, create Cost.cst
: >q.txt; : >f.txt
for _ in $(seq "$runs"); do
  measure "$qentro" >>q.txt
  measure "$floor" >>f.txt
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mq=$(median q.txt); mf=$(median f.txt)
echo "runs: $runs (platform: ${QT_QPA_PLATFORM:-$DISPLAY})"
echo "qentro  median ms: $mq  (min $(sort -n q.txt | head -1), max $(sort -n q.txt | tail -1))"
echo "floor   median ms: $mf  (min $(sort -n f.txt | head -1), max $(sort -n f.txt | tail -1))"
awk -v q="$mq" -v f="$mf" 'BEGIN { printf "ratio: %.2f (target <= 1.50)\n", q / f }'
