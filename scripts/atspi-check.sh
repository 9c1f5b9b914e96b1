#!/usr/bin/env bash
# Checks the main window as a screen reader sees it, over the desktop's accessibility bus (AT-SPI): starts
# an X server (Xvfb) and a private D-Bus session with the AT-SPI bus, then runs scripts/atspi-check.py,
# which plays a short game on the demo server and reads the window over the bus.
# Usage: bash scripts/atspi-check.sh BUILD_DIR (a build holding app/quenlith and tools/quenlith-demo-server).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: atspi-check.sh BUILD_DIR}" && pwd)
source "$root/scripts/deps.sh" xvfb dbus-daemon at-spi2-core python3-pyatspi || exit 1

if [ -z "${QUENLITH_ATSPI_INNER:-}" ]; then
  # Everything below runs in its own session bus, ended with the run.
  exec env QUENLITH_ATSPI_INNER=1 dbus-run-session -- bash "$0" "$build"
fi

work=$(mktemp -d)
displays="$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displays" 2>"$work/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
  [ -s "$displays" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "atspi-check: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$displays" ] || { echo "atspi-check: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(head -n1 "$displays")"
export DISPLAY
# The accessibility registry, which the bus starts when first asked, types the keys a check presses there.
dbus-update-activation-environment DISPLAY

# The session bus starts the accessibility bus and its registry when first asked; Qt joins it though no
# desktop setting turns accessibility on.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME
timeout 90 /usr/bin/python3 "$root/scripts/atspi-check.py" \
  --program "$build/app/quenlith" --server "$build/tools/quenlith-demo-server" --work "$work"
