# Sourced by the run, test and package-check scripts: installs the Debian packages the build needs when
# any is missing, plus those named as arguments. As root it runs apt-get itself; otherwise it prints the
# exact command and returns 1 (sourced from a shell, it leaves the shell open), so callers write
# `source deps.sh || exit 1`.

quenlith_packages=(g++ cmake make pkg-config qt6-base-dev libcanberra-dev libtelnet-dev libssl-dev libgtest-dev fonts-liberation "$@")

quenlith_missing=()
for quenlith_package in "${quenlith_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$quenlith_package" 2>/dev/null | grep -q "install ok installed" || quenlith_missing+=("$quenlith_package")
done

if [ ${#quenlith_missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${quenlith_missing[*]}"
    if ! { DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${quenlith_missing[@]}"; }; then
      echo "Installing ${quenlith_missing[*]} failed." >&2
      return 1 2>/dev/null || exit 1
    fi
  else
    echo "Quenlith needs these Debian packages. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${quenlith_missing[*]}"
    return 1 2>/dev/null || exit 1
  fi
fi
