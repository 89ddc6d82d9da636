#!/usr/bin/env bash
# Configures (once) and builds the project in build/: the targets named, or everything.
# Arguments starting with -D are options for CMake and configure the folder again.
#   scripts/build.sh                        the programs and the tests
#   scripts/build.sh velmo                  the player and what it needs
#   scripts/build.sh -DBUILD_TESTING=ON     the tests back on in a folder configured without
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
targets=()
for arg in "$@"; do
    case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
    esac
done
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}"
elif [ ${#options[@]} -gt 0 ]; then
    cmake -S . -B build "${options[@]}"
fi
cmake --build build --parallel "$(nproc)" "${targets[@]}"
