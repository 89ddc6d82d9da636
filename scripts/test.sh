#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests and runs every test offscreen;
# checks the sources (scripts/lint.sh: formatting and clang-tidy); then runs the unit and widget
# tests again in a sanitizer build (build-asan/), and replays the fuzz targets' inputs and runs
# each target briefly (build-fuzz/).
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
