#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when
# any is missing. Usage: scripts/deps.sh [run|test]
set -euo pipefail
what=${1:-run}
pkgs=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev freedoom)
if [ "$what" = test ]; then
  pkgs+=(googletest libgtest-dev libbenchmark-dev chocolate-doom xvfb xauth zdbsp
         clang libclang-rt-dev freedm)
fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
