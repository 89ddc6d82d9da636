#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests and runs every test offscreen;
# checks the sources (scripts/lint.sh: formatting and clang-tidy); then builds the unit and widget
# tests and the fuzz targets in one sanitizer build (build-asan/), runs the tests there, replays
# the fuzz targets' inputs and runs each target briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Each step's time, so that a slow run shows where it went.
step() {
    local start=$SECONDS
    "$@"
    echo "== test.sh: ${*##*/} took $((SECONDS - start)) s"
}
step "$root/scripts/deps.sh" test
step "$root/scripts/build.sh" -DBUILD_TESTING=ON
(
    cd "$root/build"
    export QT_QPA_PLATFORM=offscreen
    step ctest --output-on-failure --timeout 300 -j "$(nproc)"
)
step "$root/scripts/lint.sh"
step "$root/scripts/sanitize.sh"
step "$root/scripts/fuzz.sh" --ci
