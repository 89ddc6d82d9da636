#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests and runs every test offscreen;
# checks the sources (scripts/lint.sh: formatting and clang-tidy); then builds the unit and widget
# tests and the fuzz targets in one sanitizer build (build-asan/), runs the tests there, replays
# the fuzz targets' inputs and runs each target briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" test
"$root/scripts/build.sh" -DBUILD_TESTING=ON
(
    cd "$root/build"
    export QT_QPA_PLATFORM=offscreen
    ctest --output-on-failure --timeout 300 -j "$(nproc)"
)
"$root/scripts/lint.sh"
"$root/scripts/sanitize.sh"
"$root/scripts/fuzz.sh" --ci
