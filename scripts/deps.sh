# Sourced by the run and test scripts: installs the Debian packages the build needs when any is missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.

quenlith_packages=(g++ cmake make pkg-config qt6-base-dev libcanberra-dev libgtest-dev fonts-liberation "$@")

quenlith_missing=()
for p in "${quenlith_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || quenlith_missing+=("$p")
done

if [ ${#quenlith_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${quenlith_missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${quenlith_missing[@]}"
  else
    echo "Quenlith needs these Debian packages. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${quenlith_missing[*]}"
    exit 1
  fi
fi
