#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# Usage: scripts/setup.sh run|test
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libzip-dev libdeflate-dev zlib1g-dev qt6-translations-l10n nlohmann-json3-dev)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libgmock-dev googletest libbenchmark-dev libglpk-dev coinor-libclp-dev clang libclang-rt-14-dev lld ccache xvfb xauth poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
