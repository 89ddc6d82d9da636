#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang) and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz each target for SECONDS (default 600), one
#                                           after another; new inputs go to build-fuzz/corpus/
#   scripts/fuzz.sh --ci                    what the tests run: replay every committed input,
#                                           then fuzz each target for 10 seconds
#
# TARGET is itemreader, numeric, record, pathresolver, check or picture (default: all). An
# input that crashes, hangs (10 s) or leaks is saved in build-fuzz/findings/TARGET/ and the
# script fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seeds="$root/tests/fuzz/corpus"
all_targets=(itemreader numeric record pathresolver check picture)

ci=0
seconds=600
if [ "${1:-}" = "--ci" ]; then
    ci=1
    seconds=10
    shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds="$1"
    shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DVELMO_FUZZ=ON -DBUILD_TESTING=OFF
fi
cmake --build "$build" --target velmo_fuzz --parallel "$(nproc)"

# Qt is built without frame pointers, so allocation stacks longer than two frames run into
# garbage that differs every time and fills the sanitizer's stack store: memory grows by
# megabytes a second and runs slow down. To see where a reported block was allocated, replay
# the input with ASAN_OPTIONS=malloc_context_size=30.
# Freed memory is held back 64 MB deep instead of 256 before it is reused: every folder read
# allocates a 32 KB buffer, and recycling the deeper quarantine made the path resolver target
# two to three times slower and three times larger. 64 MB is still many times what one input
# frees, so a block used after it is freed is still caught.
export ASAN_OPTIONS="detect_leaks=1:malloc_context_size=2:quarantine_size_mb=64"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

status=0
for t in "${targets[@]}"; do
    exe="$build/tests/fuzz/fuzz_$t"
    [ -x "$exe" ] || { echo "fuzz.sh: no target '$t' (${all_targets[*]})" >&2; exit 2; }
    findings="$build/findings/$t"
    mkdir -p "$findings"
    options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/")
    [ -f "$root/tests/fuzz/$t.dict" ] && options+=(-dict="$root/tests/fuzz/$t.dict")

    if [ "$ci" -eq 1 ]; then
        # Each committed input once (given as a folder: inputs given one by one run without
        # the time limit), then a short run from them into a corpus thrown away.
        echo "== fuzz_$t: replaying $(find "$seeds/$t" -type f | wc -l) inputs"
        if ! "$exe" "${options[@]}" -runs=0 "$seeds/$t" > "$findings/replay.log" 2>&1; then
            tail -n 40 "$findings/replay.log"
            status=1
            continue
        fi
        scratch="$(mktemp -d)"
        log="$findings/run.log"
        if ! "$exe" "${options[@]}" -max_total_time="$seconds" "$scratch" "$seeds/$t" \
            > "$log" 2>&1; then
            tail -n 40 "$log"
            status=1
        fi
        rm -rf "$scratch"
    else
        mkdir -p "$build/corpus/$t"
        log="$findings/run-$(date +%Y%m%d-%H%M%S).log"
        echo "== fuzz_$t for $seconds s (log: $log)"
        if ! "$exe" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
            "$build/corpus/$t" "$seeds/$t" > "$log" 2>&1; then
            tail -n 40 "$log"
            status=1
        fi
    fi
    grep -h '^Done [0-9]* runs' "$log" | sed "s/^/fuzz_$t: /" || true
done
exit $status
