#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release in build-bench/ and runs them;
# each prints its own figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVELMO_BUILD_TOOLS=ON
benchmarks=(velmo-bench-wait velmo-bench-check velmo-bench-sound)
targets=()
for b in "${benchmarks[@]}"; do targets+=(--target "$b"); done
cmake --build "$root/build-bench" --parallel "$(nproc)" "${targets[@]}"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
tools="$root/build-bench/tools"
echo "== velmo-bench-wait"
"$tools/bench_wait/velmo-bench-wait"
echo "== velmo-bench-check"
"$tools/bench_check/velmo-bench-check"
echo "== velmo-bench-sound"
"$tools/bench_sound/velmo-bench-sound"

# A record-format question in a 32,000-record file against one in a 100-record file, and opening
# the large file against velmo-check on it.
cmake --build "$root/build-bench" --parallel "$(nproc)" --target velmo-bench-records
echo "== velmo-bench-records"
"$tools/bench_records/velmo-bench-records"
