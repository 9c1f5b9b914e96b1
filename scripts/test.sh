#!/usr/bin/env bash
# Checks the C++ sources' formatting and the folders' layout, builds Quenlith with its tests and runs
# every test, headless: once in a normal build with warnings as errors, then again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where any finding fails the run. The first build also builds the
# benchmarks (never run here), and its program is checked as a screen reader sees it
# (scripts/atspi-check.sh). Then the fuzz targets are built with clang and run briefly over their
# seeds (scripts/fuzz-smoke.sh), and the run ends with the Debian package's checks
# (scripts/check-package.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# dbus-daemon gives the notification tests a private session bus.
source "$root/scripts/deps.sh" clang-format git dbus-daemon || exit 1

# Any difference from .clang-format fails the run; `clang-format -i` on the named files mends it.
git -C "$root" ls-files -z '*.cpp' '*.h' | (cd "$root" && xargs -0 -r clang-format --dry-run -Werror)
# The folders keep their shape: arrows one way, no Qt in the plain modules, private headers private.
bash "$root/scripts/check-layout.sh"

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

build="$root/build/test"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENLITH_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs" --target all bench
ctest --test-dir "$build" --output-on-failure -j "$jobs"
# The window as a screen reader sees it, over the desktop's accessibility bus, in an X server of its own.
bash "$root/scripts/atspi-check.sh" "$build"

if [ "${QUENLITH_SKIP_SANITIZERS:-0}" != 1 ]; then
  sanitized="$root/build/sanitize"
  cmake -S "$root" -B "$sanitized" -DCMAKE_BUILD_TYPE=Debug -DQUENLITH_WERROR=ON -DQUENLITH_SANITIZE=ON >/dev/null
  cmake --build "$sanitized" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir "$sanitized" --output-on-failure -j "$jobs"
fi

if [ "${QUENLITH_SKIP_FUZZ:-0}" != 1 ]; then
  bash "$root/scripts/fuzz-smoke.sh"
fi

bash "$root/scripts/check-package.sh"
