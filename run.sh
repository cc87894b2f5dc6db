#!/usr/bin/env bash
# Builds Velmora and starts it in the catalogue directory (created on first use).
# Arguments are passed to the program (for example /M).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TESTS=OFF >/dev/null
cmake --build "$root/build" --target velm
catalogue="${VELM_CATALOGUE:-$root/catalogue}"
mkdir -p "$catalogue"
# The program runs only from the directory that holds it.
install -m 755 "$root/build/velm" "$catalogue/velm"
cd "$catalogue"
exec ./velm "$@"
