#!/usr/bin/env bash
# Installs the Debian packages Velmora needs that are missing. Usage: deps.sh build|test
set -euo pipefail
build_pkgs=(cmake g++ ninja-build pkg-config libncurses-dev libgtest-dev libcups2-dev
            libtag1-dev libcue-dev libicu-dev nlohmann-json3-dev libcsv-dev)
test_pkgs=(tmux libbenchmark-dev cups-daemon cups-client cups-ipp-utils
           flac lame vorbis-tools)
pkgs=("${build_pkgs[@]}")
[ "${1:-build}" = test ] && pkgs+=("${test_pkgs[@]}")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
