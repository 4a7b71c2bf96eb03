#!/usr/bin/env bash
# Usage: bash scripts/install-deps.sh [--tests] [PACKAGE...]
#
# Installs the Debian 12 packages needed to build, test and run VarnelAPP, and the packages named
# (what one script alone needs), but only those that are missing. Uses sudo when not run as root.
# --tests adds what the tests use besides: the independent workbook reader (python3-xlrd),
# LibreOffice to write workbooks, and packages that ship real workbooks the reader is held against
# (installed without their recommendations: only their files are wanted).
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev qt6-qpa-plugins libgl-dev
  libmariadb-dev mariadb-server mariadb-client galera-4 rsync openssl
  libcrypt-dev libzip-dev libqpdf-dev
  fonts-thai-tlwg poppler-utils qpdf xvfb xauth
  clang-format
)
WORKBOOK_PACKAGES=()
if [[ "${1:-}" == --tests ]]; then
  shift
  PACKAGES+=(python3-xlrd libreoffice-calc-nogui)
  WORKBOOK_PACKAGES=(r-cran-readxl r-cran-gdata libspreadsheet-parseexcel-perl libdbd-excel-perl xlsx2csv)
fi
PACKAGES+=("$@")

missing_of() {
  local pkg status
  for pkg in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
      printf '%s\n' "$pkg"
    fi
  done
}
mapfile -t missing < <(missing_of "${PACKAGES[@]}")
mapfile -t missing_workbooks < <(missing_of "${WORKBOOK_PACKAGES[@]}")

if ((${#missing[@]} + ${#missing_workbooks[@]} == 0)); then
  echo "All required Debian packages are installed."
  exit 0
fi

SUDO=()
if [[ "$(id -u)" -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "error: these packages are missing and sudo is not available: ${missing[*]} ${missing_workbooks[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]} ${missing_workbooks[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

echo "Installing missing Debian packages: ${missing[*]} ${missing_workbooks[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
# Note: installing mariadb-server may start (or try to start) the system
# MariaDB service; the project's scripts never use it.
if ((${#missing[@]} > 0)); then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
if ((${#missing_workbooks[@]} > 0)); then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing_workbooks[@]}"
fi
