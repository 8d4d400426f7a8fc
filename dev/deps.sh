#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -eu
packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libstb-dev nlohmann-json3-dev
  libsimpleini-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core xvfb xauth x11-utils
  python3 clang libclang-rt-dev xdotool x11-apps)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
