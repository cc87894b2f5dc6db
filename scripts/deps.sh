#!/usr/bin/env bash
# Installs the Debian packages Velmora needs, and only those whose tool or
# library is really missing: a tool is looked for on the PATH (and in the
# sbin directories), a library through pkg-config or its own config tool.
# When nothing is missing, apt-get is not run at all.
#
#   deps.sh build   what building and running the program needs
#   deps.sh test    that, and what the tests, the benchmarks and the package need
set -euo pipefail
mode="${1:-build}"
case "$mode" in
  build | test) ;;
  *) echo "usage: deps.sh build|test" >&2; exit 2 ;;
esac

missing=()
want() { [[ " ${missing[*]} " == *" $1 "* ]] || missing+=("$1"); }
has_tool() {
  command -v "$1" >/dev/null 2>&1 || [ -x "/usr/sbin/$1" ] || [ -x "/sbin/$1" ]
}
# tool PACKAGE TOOL...: the package when one of its tools is missing.
tool() {
  local package="$1" t
  shift
  for t in "$@"; do has_tool "$t" || { want "$package"; return 0; }; done
}
# library PACKAGE MODULE...: the package when pkg-config does not know a module.
library() {
  local package="$1" m
  shift
  for m in "$@"; do
    has_tool pkg-config && pkg-config --exists "$m" 2>/dev/null || { want "$package"; return 0; }
  done
}

tool cmake cmake
tool g++ g++
tool ninja-build ninja
tool pkg-config pkg-config
tool gzip gzip
library libncurses-dev ncursesw
tool libcups2-dev cups-config  # Debian 12 ships no .pc file for CUPS
library libtag1-dev taglib
library libcue-dev libcue
library libicu-dev icu-uc icu-i18n
library nlohmann-json3-dev nlohmann_json
library libcdio-dev libcdio
library libdiscid-dev libdiscid
library libcurl4-openssl-dev libcurl
library libssl-dev libcrypto
# libcsv ships neither a .pc file nor a config tool: its header tells.
[ -f /usr/include/csv.h ] || want libcsv-dev
if [ "$mode" = test ]; then
  library libgtest-dev gtest gtest_main
  library libbenchmark-dev benchmark
  tool tmux tmux
  tool cups-daemon cupsd
  tool cups-client lpadmin lpstat
  tool cups-ipp-utils ipptool
  tool binutils nm
  tool git git
  tool dpkg-dev dpkg-shlibdeps
  tool file file
  tool man-db man
  tool groff-base nroff
  tool mandoc mandoc
  tool flac flac metaflac
  # The import benchmarks' floors: csv.reader and json.load.
  tool python3 python3
  tool lame lame
  tool vorbis-tools oggenc
  tool lintian lintian
  # The F2 shell is tested in zsh too, and direct colour on xterm-direct,
  # whose description ncurses-term has.
  tool zsh zsh
  [ -f /usr/share/terminfo/x/xterm-direct ] || want ncurses-term
  # The web page of export --format html: a real browser, the HTML checker,
  # and the text of the page printed as PDF.
  tool chromium chromium
  tool tidy tidy
  tool poppler-utils pdftotext
  # A font with the page's letters and the screen's glyphs (chromium only
  # recommends one).
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || want fonts-dejavu-core
  # The disc reader's tests check their .toc images with cdrdao.
  tool cdrdao cdrdao
fi

[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
