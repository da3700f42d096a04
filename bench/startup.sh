#!/usr/bin/env bash
# Start-up: how long the main window takes to appear whole on the screen, and how much memory the
# program has taken by then, against a floor program that shows one empty window of the same size
# with one Chinese label in the same font (bench/startup_floor.cpp).
#
#   bench/startup.sh [BUILD_DIR] [PAIRS]
#
# Each figure is taken by bench_startup_launcher, which starts the program itself and watches the
# X display for the program's first complete frame, then ends it and reads its peak memory. The
# program and the floor run in pairs, taking turns at going first; a ratio is taken within each
# pair, and the figures printed are medians. Runs in a scratch working directory that already
# holds Cost.cst, as every start but the very first does. Needs an X display: without DISPLAY, a
# virtual one (Xvfb) is started for the run.
#
# On a machine busy with other work the times stretch, and the program with more to do stretches
# more. STARTUP_REALTIME=1 runs both programs (and the virtual display this script starts) with
# real-time priority (chrt, root or CAP_SYS_NICE), which takes most of that noise away.
set -eu
build=$(cd "${1:-build}" && pwd)
pairs=${2:-31}
qentro=$build/qentro
floor=$build/bench/bench_startup_floor
launcher=$build/bench/bench_startup_launcher
for p in "$qentro" "$floor" "$launcher"; do
  [ -x "$p" ] || {
    echo "missing $p: build the targets qentro, bench_startup_floor and bench_startup_launcher" \
         "(the launcher needs the xcb-damage development files)" >&2
    exit 2
  }
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || { echo "no DISPLAY and no Xvfb to start one" >&2; exit 2; }
  for n in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  [ "${STARTUP_REALTIME:-0}" = 0 ] || chrt -f -p 10 "$xvfb"
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.05
  done
  export DISPLAY=":$n"
fi
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
cd "$work"  # Cost.cst lives in the working directory

priority=()
[ "${STARTUP_REALTIME:-0}" = 0 ] || priority=(chrt -f 10)

# One run: "frame_ms max_rss_kb cpu_ms", or nothing when the run failed.
run() {
  "${priority[@]}" "$launcher" "$1" 2>>"$work/errors.log" |
    awk '{ v[$1] = $2 } END { if (v["frame_ms"] != "") print v["frame_ms"], v["max_rss_kb"], v["cpu_ms"] }'
}

# Warm the caches; the program's first start writes Cost.cst.
run "$qentro" >/dev/null
run "$floor" >/dev/null
: >"$work/pairs.txt"
failed=0
for i in $(seq "$pairs"); do
  if [ $((i % 2)) -eq 1 ]; then
    q=$(run "$qentro"); f=$(run "$floor")
  else
    f=$(run "$floor"); q=$(run "$qentro")
  fi
  if [ -z "$q" ] || [ -z "$f" ]; then
    failed=$((failed + 1))
    continue
  fi
  echo "$q $f" >>"$work/pairs.txt"
done
if [ "$failed" -gt 0 ] || [ ! -s "$work/pairs.txt" ]; then
  grep -v XDG_RUNTIME_DIR "$work/errors.log" | sort | uniq -c >&2 || true
fi
[ -s "$work/pairs.txt" ] || { echo "no run succeeded" >&2; exit 1; }

# Columns: qentro frame, memory, processor time; floor frame, memory, processor time.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' "$work/pairs.txt" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ printf "%.4f\n", $a / $b }' "$work/pairs.txt" | median; }
echo "pairs: $(wc -l <"$work/pairs.txt") measured, $failed failed (display $DISPLAY${priority:+, real-time priority})"
echo "qentro first frame ms, median: $(column 1)"
echo "floor first frame ms, median: $(column 4)"
printf 'first frame ratio, median of pairs: %.3f (target <= 1.20)\n' "$(ratio 1 4)"
echo "qentro peak memory kB, median: $(column 2)"
echo "floor peak memory kB, median: $(column 5)"
printf 'peak memory ratio, median of pairs: %.3f (target <= 1.30)\n' "$(ratio 2 5)"
echo "qentro processor ms, median: $(column 3)"
echo "floor processor ms, median: $(column 6)"
printf 'processor time ratio, median of pairs: %.3f\n' "$(ratio 3 6)"
