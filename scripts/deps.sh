#!/usr/bin/env bash
# Installs the Debian packages a task needs, and nothing when all are there.
#   scripts/deps.sh play       building and running the player (scripts/run.sh)
#   scripts/deps.sh package    that, and building the Debian package (scripts/package.sh)
#   scripts/deps.sh [test]     everything the tests need (scripts/test.sh; also the benchmarks)
#   scripts/deps.sh --print [play|package|test]   prints the list, one package a line, and
#                              installs nothing
set -euo pipefail

# Building the player and velmo-check, and what the player opens at run time: Qt's Italian
# dialogs, the sound font of MIDI cues, the window font.
play=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-translations-l10n libgl-dev
    libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont libjpeg-dev
    fonts-dejavu-core
)
# cpack's Debian generator: dpkg-shlibdeps (dpkg-dev) finds the libraries with file.
package=(dpkg-dev file)
# The tests: the source checks; xvfb, xauth, dbus and at-spi2-core give the accessibility tests
# a screen and an accessibility bus, which python3-pyatspi reads in the end-to-end tests (and
# x11-utils asks the screen whether it answers before a program is started on it); the
# package check validates the desktop files and the manual pages; xdotool and imagemagick start
# the player in a virtual X server, type, click and take screenshots there. clang with libFuzzer
# and the sanitizer libraries builds the fuzz targets (scripts/fuzz.sh); ninja and lld build and
# link them and the sanitizer build's tests.
test=(
    clang-format clang-tidy
    xvfb xauth x11-utils dbus at-spi2-core python3-pyatspi
    desktop-file-utils xdg-utils appstream shared-mime-info libxml2-utils groff-base
    xdotool imagemagick
    clang-14 libclang-rt-14-dev lld ninja-build
)

print=false
if [ "${1:-}" = --print ]; then
    print=true
    shift
fi
case "${1:-test}" in
play) packages=("${play[@]}") ;;
package) packages=("${play[@]}" "${package[@]}") ;;
test | bench) packages=("${play[@]}" "${package[@]}" "${test[@]}") ;;
*)
    echo "usage: $0 [--print] [play|package|test]" >&2
    exit 2
    ;;
esac

if $print; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
