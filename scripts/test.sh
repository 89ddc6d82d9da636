#!/usr/bin/env bash
# Installs what is missing, builds the programs and the tests, runs every test offscreen and
# checks the sources (scripts/lint.sh: formatting and clang-tidy).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DBUILD_TESTING=ON
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --timeout 300 -j "$(nproc)"
"$root/scripts/lint.sh"
