#!/usr/bin/env bash
# Builds Quenlith and the demo game server, starts the server on 127.0.0.1 and opens Quenlith on it
# from a demo folder holding settings.txt, gong.wav, commands.txt and the user guide. Closing the window
# stops the server.
# QUENLITH_DEMO_PAUSE_MS sets the server's wait before each stat line (default 250 ms).
# QUENLITH_DEMO_OPTIONS adds options of the server, e.g. "--format padded" or "--answers reroll,accept"
# (the demo settings.txt has a parse string for each).
# QUENLITH_DEMO_TLS=1 starts the server speaking TLS, with a self-signed certificate made for this build
# (kept in the build folder, never in the repository), and the Server box says tls://127.0.0.1: the
# window asks once whether to trust that certificate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Quenlith is a desktop program and needs a display: run this from a graphical session" \
    "(DISPLAY or WAYLAND_DISPLAY is not set)." >&2
  exit 1
fi

# Without X (no DISPLAY) Qt needs its Wayland platform plugin.
extra_packages=()
demo_tls="${QUENLITH_DEMO_TLS:-}"
[ -n "$demo_tls" ] && extra_packages+=(openssl)
if [ -z "${DISPLAY:-}" ]; then
  extra_packages+=(qt6-wayland)
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-wayland}"
fi
source "$root/scripts/deps.sh" "${extra_packages[@]}" || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
build="$root/build/run"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENLITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target quenlith quenlith-demo-server

server_bin="$build/tools/quenlith-demo-server"
app_bin="$build/app/quenlith"
demo="$build/demo"
mkdir -p "$demo"
server_log="$build/demo-server.log"
pause_ms="${QUENLITH_DEMO_PAUSE_MS:-250}"
demo_options="${QUENLITH_DEMO_OPTIONS:-}"

tls_options=()
if [ -n "$demo_tls" ]; then
  tls_dir="$build/demo-tls"
  if [ ! -s "$tls_dir/cert.pem" ] || [ ! -s "$tls_dir/key.pem" ]; then
    mkdir -p "$tls_dir"
    (umask 077 && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 365 \
      -subj "/CN=localhost/O=Quenlith demo" -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
      -keyout "$tls_dir/key.pem" -out "$tls_dir/cert.pem" 2>/dev/null)
  fi
  tls_options=(--tls "$tls_dir/cert.pem" "$tls_dir/key.pem")
fi

server_pid=""
app_pid=""
# Stops Quenlith and the demo server, whichever is running; the EXIT trap runs it.
# shellcheck disable=SC2317
stop() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts the server on port $1 and sets port from its first line, "listening on 127.0.0.1:PORT".
# Fails when the server stops before saying where it listens (for example when the port is taken).
start_server() {
  # shellcheck disable=SC2086 # the added options are split into words
  exec 3< <(exec "$server_bin" --bind 127.0.0.1 --port "$1" --pause-ms "$pause_ms" --dice 4d6 \
    "${tls_options[@]}" $demo_options 2>"$server_log")
  server_pid=$!
  local line
  if read -r -t 30 line <&3 && [[ "$line" == "listening on "* ]]; then
    port=${line##*:}
    return 0
  fi
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  exec 3<&-
  return 1
}

port=""
if ! start_server 4449 && ! start_server 0; then
  echo "The demo game server did not start:" >&2
  cat "$server_log" >&2
  exit 1
fi

sed "s/@QUENLITH_DEMO_PORT@/$port/" "$root/share/demo/settings.txt.in" >"$demo/settings.txt"
if [ -n "$demo_tls" ]; then
  sed -i '1s|^|tls://|' "$demo/settings.txt"
  echo "The server speaks TLS with a self-signed certificate, SHA-256" \
    "$(openssl x509 -in "$tls_dir/cert.pem" -noout -fingerprint -sha256 | cut -d= -f2):" \
    "Quenlith asks once whether to trust it."
fi
cp "$root/share/demo/commands.txt" "$demo/commands.txt"
cp "$root/res/gong.wav" "$demo/gong.wav"
cp "$root/share/doc/quenlith-guide.html" "$demo/quenlith-guide.html"

echo "Demo game server on 127.0.0.1:$port; Quenlith runs in $demo."
echo "Press Connect, type a character name in the box at the bottom and press Send: the roller takes over." \
  "The demo rolls 4d6 and drops the lowest die, four rolls a second, so a roll that meets the default" \
  "wanted values comes within a few minutes (lower the wanted Total for a quicker one). Close the window to stop."

# Started in the background so that the traps run as soon as a signal arrives.
(cd "$demo" && exec "$app_bin") &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
