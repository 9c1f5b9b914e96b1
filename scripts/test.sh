#!/usr/bin/env bash
# Builds Quenlith with its tests and runs every test, headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"

jobs=$(nproc 2>/dev/null || echo 2)
build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLITH_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs"
