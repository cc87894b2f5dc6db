#!/usr/bin/env bash
# scripts/deps.sh asks apt-get for nothing when every tool and library is
# there, and for exactly the package of a missing tool otherwise. apt-get
# and sudo are stand-ins that write down how they were called.
#
#   DepsTest.sh <path of deps.sh>
set -euo pipefail
deps="$1"
work="$(mktemp -d /tmp/velm-deps-XXXXXX)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/stand-ins"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/stand-ins/$tool"
  chmod +x "$work/stand-ins/$tool"
done

# Everything present (the test run installed it): no apt-get at all.
PATH="$work/stand-ins:$PATH" bash "$deps" test > "$work/out" 2>&1 || fail "deps.sh test: $(cat "$work/out")"
[ ! -e "$work/calls" ] || fail "apt-get ran with nothing missing: $(cat "$work/calls")"
[ ! -s "$work/out" ] || fail "deps.sh said something with nothing missing: $(cat "$work/out")"

# A PATH that holds every tool but tmux: only tmux is installed. The tools
# are linked one by one into a directory of their own; the system's
# directories stay out of that PATH.
mkdir "$work/bin"
for tool in bash sh env id cat grep dirname cmake g++ ninja pkg-config gzip cups-config \
  nm git dpkg-shlibdeps file man nroff mandoc lpadmin lpstat ipptool flac metaflac lame oggenc \
  lintian zsh chromium tidy pdftotext cdrdao python3; do
  found="$(command -v "$tool" || true)"
  [ -n "$found" ] || fail "the test needs $tool on the PATH"
  ln -s "$found" "$work/bin/$tool"
done
PATH="$work/stand-ins:$work/bin" bash "$deps" test > "$work/out" 2>&1 || fail "deps.sh test: $(cat "$work/out")"
grep -q "apt-get install .* tmux$" "$work/calls" || fail "tmux not installed: $(cat "$work/calls" 2>/dev/null)"
grep -q "^Installing: tmux$" "$work/out" || fail "deps.sh did not say what it installs: $(cat "$work/out")"

# For building alone, tmux is not needed: nothing is installed.
rm -f "$work/calls"
PATH="$work/stand-ins:$work/bin" bash "$deps" build > "$work/out" 2>&1 || fail "deps.sh build: $(cat "$work/out")"
[ ! -e "$work/calls" ] || fail "apt-get ran for the build: $(cat "$work/calls")"
echo "deps.sh installs only what is missing"
