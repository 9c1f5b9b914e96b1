#!/usr/bin/env bash
# Builds the Debian package in its own folder (Release, no tests) and checks it as Debian users and
# packagers would: the player's files present (the program, the user guide, the manual page), lintian
# with no error or warning, the packaged desktop entry and AppStream metainfo validated. scripts/test.sh
# runs it last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh" dpkg-dev lintian desktop-file-utils appstream || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
build="$root/build/pkg"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUENLITH_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$jobs"
rm -f "$build"/quenlith_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/quenlith_*.deb)
deb=${debs[0]}
echo "Checking $(basename "$deb")"

# Every tag at warning level or above fails; lintian prints each one. Root may run it (CI does): the
# package it unpacks is the one just built.
lintian_root=()
[ "$(id -u)" -ne 0 ] || lintian_root=(--allow-root)
lintian --fail-on error,warning "${lintian_root[@]}" "$deb"

# The desktop entry and the metainfo as the package installs them.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
# The files a player looks for; Help opens the guide from where the package puts it.
for file in usr/bin/quenlith usr/share/doc/quenlith/quenlith-guide.html usr/share/man/man1/quenlith.1.gz; do
  if [ ! -f "$tree/$file" ]; then
    echo "The package lacks /$file." >&2
    exit 1
  fi
done
desktop-file-validate "$tree/usr/share/applications/quenlith.desktop"
appstreamcli validate --no-net --strict "$tree/usr/share/metainfo/io.github.quenlith.Quenlith.metainfo.xml"
# The whole tree too: the metainfo's launchable must name the desktop entry installed beside it.
appstreamcli validate-tree --no-net --strict "$tree"
echo "Package checks passed."
