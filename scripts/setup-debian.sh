#!/usr/bin/env bash
# Installs what building and testing quillaven-helper needs on Debian 12, as root.
# Only missing packages are installed, so running it again is quick.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libicu-dev libpng-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
  clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
