#!/usr/bin/env bash
# Builds the benchmark named first (roll_rate, pace_bench) and runs it twice: offscreen, and in a real X
# server (Xvfb, installed when missing, started on a free display and stopped afterwards). The other
# arguments go to both runs. bench/roll_rate.sh and bench/pace.sh call it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$1
shift
source "$root/scripts/deps.sh" xvfb || exit 1

build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "$bench" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

QT_QPA_PLATFORM=offscreen "$build/bench/$bench" "$@"
echo

# Xvfb picks a free display and writes its number to the pipe.
displays=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displays" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$displays"' EXIT
for _ in $(seq 100); do
  [ -s "$displays" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$displays" ] || { echo "Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n1 "$displays")" QT_QPA_PLATFORM=xcb "$build/bench/$bench" "$@"
