#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and nothing when all are there.
# xvfb, xauth, dbus and at-spi2-core give the accessibility tests a screen and an accessibility
# bus, which python3-pyatspi reads in the end-to-end tests. The next line is for building the
# Debian package and checking it with its desktop files, the last for starting the player in a
# virtual X server and typing, clicking and taking screenshots there. clang with libFuzzer and
# the sanitizer libraries builds the fuzz targets (scripts/fuzz.sh).
set -euo pipefail

packages=(
    cmake g++ make pkg-config clang-format clang-tidy
    qt6-base-dev qt6-translations-l10n libgl-dev
    libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont libjpeg-dev
    fonts-dejavu-core
    xvfb xauth dbus at-spi2-core python3-pyatspi
    dpkg-dev file desktop-file-utils xdg-utils appstream shared-mime-info libxml2-utils groff-base
    xdotool imagemagick
    clang-14 libclang-rt-14-dev
)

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
