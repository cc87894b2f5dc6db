#!/usr/bin/env bash
# Builds Velmora and starts it on the catalogue directory: --dir DIR (or
# -d DIR) among the arguments, else $VELM_HOME, else the installed program's
# default, $XDG_DATA_HOME/velmora or ~/.local/share/velmora. Nothing of the
# collection is kept in the clone. Other arguments go to the program (/M).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

dir=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -d | --dir)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "run.sh: $1 needs a directory" >&2; exit 2; }
      dir="$2"
      shift 2
      ;;
    --dir=?*) dir="${1#--dir=}"; shift ;;
    --dir=) echo "run.sh: --dir needs a directory" >&2; exit 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
if [ -z "$dir" ]; then
  if [ -n "${VELM_HOME:-}" ]; then
    dir="$VELM_HOME"
  elif [[ "${XDG_DATA_HOME:-}" == /* ]]; then
    dir="$XDG_DATA_HOME/velmora"
  else
    dir="$HOME/.local/share/velmora"
  fi
fi
[[ "$dir" == /* ]] || dir="$PWD/$dir"
echo "Velmora catalogue directory: $dir"

"$root/scripts/deps.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TESTS=OFF >/dev/null
cmake --build "$root/build" --target velm
# The program makes the directory (mode 0700) and runs in it.
exec "$root/build/velm" --dir "$dir" ${args[@]+"${args[@]}"}
