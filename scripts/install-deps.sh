#!/usr/bin/env bash
# Installs every system package the project needs on Debian 12. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libasio-dev libcurl4-openssl-dev
  nlohmann-json3-dev libsimdjson-dev libxml2-dev libexpat1-dev
  libwebkit2gtk-4.1-dev libbrotli-dev libssl-dev
  xvfb xauth chromium dpkg-dev
  libglib2.0-dev libx11-dev
  webkit2gtk-driver
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm only when the machine has none: a Node.js from another source carries its own
# npm, and Debian's npm package conflicts with it.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
