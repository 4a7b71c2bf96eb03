#!/usr/bin/env bash
# Usage: bash scripts/install-deps.sh [PACKAGE...]
#
# Installs the Debian 12 packages needed to build, test and run VarnelAPP, and the packages named
# (what one script alone needs), but only those that are missing. Uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-qpa-plugins libgl-dev
  libmariadb-dev mariadb-server mariadb-client galera-4 rsync openssl
  libcrypt-dev libzip-dev libqpdf-dev
  fonts-thai-tlwg poppler-utils qpdf xvfb xauth
  clang-format
  "$@"
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "All required Debian packages are installed."
  exit 0
fi

SUDO=()
if [[ "$(id -u)" -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "error: these packages are missing and sudo is not available: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

echo "Installing missing Debian packages: ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
# Note: installing mariadb-server may start (or try to start) the system
# MariaDB service; the project's scripts never use it.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
