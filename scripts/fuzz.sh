#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs them.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz each target for SECONDS (default 600), one
#                                           after another, in the sanitizer build (build-asan/,
#                                           shared with scripts/sanitize.sh); new inputs go to
#                                           build-asan/corpus/
#   scripts/fuzz.sh --fast [SECONDS] [TARGET...]
#                                           the same in the fast build (build-fuzz-fast/:
#                                           UndefinedBehaviorSanitizer alone, about three times
#                                           the executions), for long runs; its corpus is
#                                           build-fuzz-fast/corpus/, its findings are replayed
#                                           in the sanitizer build
#   scripts/fuzz.sh --ci                    what the tests run: replay every committed input,
#                                           then fuzz each target for 10 seconds from a fixed
#                                           seed, as many targets at a time as there are cores
#   scripts/fuzz.sh --merge [TARGET...]     merges the fast run's corpus into the committed one
#                                           (tests/fuzz/corpus/TARGET/), keeping only inputs
#                                           that add coverage
#   scripts/fuzz.sh --coverage [TARGET...]  runs each target over its committed corpus in a
#                                           coverage build (build-fuzz-cov/) and prints what
#                                           share of each source file's lines it reaches
#
# TARGET is itemreader, numeric, record, pathresolver, check, picture, filekind, commandline or
# sound (default: all). An input that crashes, hangs (2 s; 10 s with --ci) or leaks is saved in
# BUILD/findings/TARGET/ and the script fails; inputs slower than a second are reported in the
# run's log ("Slowest unit").
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seeds="$root/tests/fuzz/corpus"
# fuzz_check first: in the CI's run its pass over the committed inputs takes about as long as
# all the other targets together (each input is checked twice, pictures read and texts laid
# out), so they run one after another on the other core beside it.
all_targets=(check itemreader numeric record pathresolver picture filekind commandline sound document)

mode=run
seconds=600
case "${1:-}" in
--ci) mode=ci; seconds=10; shift ;;
--fast) mode=fast; shift ;;
--merge) mode=merge; shift ;;
--coverage) mode=coverage; shift ;;
esac
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds="$1"
    shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

case $mode in
fast | merge) build="$root/build-fuzz-fast"; sanitizers=undefined; extra=() ;;
coverage)
    build="$root/build-fuzz-cov"; sanitizers=undefined
    extra=(-DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping"
        -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate") ;;
*) build="$root/build-asan"; "$root/scripts/sanitize.sh" --configure ;;
esac
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DVELMO_FUZZ=ON -DVELMO_FUZZ_SANITIZERS="$sanitizers" \
        -DBUILD_TESTING=OFF "${extra[@]}"
fi
cmake --build "$build" --target velmo_fuzz --parallel "$(nproc)"

if [ "$mode" = coverage ]; then
    profiles="$build/profiles"
    rm -rf "$profiles"
    mkdir -p "$profiles"
    objects=()
    for t in "${targets[@]}"; do
        exe="$build/tests/fuzz/fuzz_$t"
        LLVM_PROFILE_FILE="$profiles/$t.profraw" "$exe" -runs=0 "$seeds/$t" >/dev/null 2>&1
        objects+=(-object "$exe")
    done
    llvm-profdata-14 merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
    llvm-cov-14 report "${objects[@]:1}" -instr-profile="$profiles/all.profdata" \
        "$root/quiz" "$root/display" "$root/media" "$root/check" "$root/app/CommandLine.cpp"
    exit 0
fi

# Qt is built without frame pointers, so allocation stacks longer than two frames run into
# garbage that differs every time and fills the sanitizer's stack store: memory grows by
# megabytes a second and runs slow down. To see where a reported block was allocated, replay
# the input with ASAN_OPTIONS=malloc_context_size=30.
# Freed memory is held back 64 MB deep instead of 256 before it is reused: every folder read
# allocates a 32 KB buffer, and recycling the deeper quarantine made the path resolver target
# two to three times slower and three times larger. 64 MB is still many times what one input
# frees, so a block used after it is freed is still caught.
export ASAN_OPTIONS="detect_leaks=1:malloc_context_size=2:quarantine_size_mb=64"
# The fast build uses the C library's allocator, which gives the top of the heap back to the
# system whenever 128 KB of it is free, and takes it again for the next input: each time, the
# kernel unmaps the pages and flushes every core's address cache, which on a virtual machine
# took a fifth of the path resolver target's time. The heap is kept for the whole run instead.
export MALLOC_TRIM_THRESHOLD_=268435456 MALLOC_TOP_PAD_=67108864 MALLOC_MMAP_THRESHOLD_=268435456
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# One target, by the mode; prints what it did and returns non-zero on a finding.
fuzz_one() {
    local t="$1" exe="$build/tests/fuzz/fuzz_$1" findings="$build/findings/$1" log timeout=2
    mkdir -p "$findings"
    # Long runs call an input that takes 2 s a hang; the CI's short runs in the sanitizer build,
    # on shared machines, allow 10, and so may a long run beside other work (FUZZ_TIMEOUT=10),
    # where a quick input can wait seconds for the processor.
    [ "$mode" = ci ] && timeout=10
    timeout="${FUZZ_TIMEOUT:-$timeout}"
    local options=(-timeout=$timeout -report_slow_units=1 -rss_limit_mb=2048
        -artifact_prefix="$findings/")
    [ -f "$root/tests/fuzz/$t.dict" ] && options+=(-dict="$root/tests/fuzz/$t.dict")
    # FUZZ_RUNS=N stops a run after N executions, whichever comes first with SECONDS.
    [ -n "${FUZZ_RUNS:-}" ] && options+=(-runs="$FUZZ_RUNS")

    if [ "$mode" = merge ]; then
        echo "== fuzz_$t: merging $build/corpus/$t into $seeds/$t"
        mkdir -p "$seeds/$t"
        "$exe" "${options[@]}" -merge=1 "$seeds/$t" "$build/corpus/$t" > "$findings/merge.log" 2>&1 ||
            { tail -n 20 "$findings/merge.log"; return 1; }
        return 0
    elif [ "$mode" = ci ]; then
        # A short run from the committed inputs into a corpus thrown away. libFuzzer first runs
        # every input of the corpus once, whatever the time limit, with the same checks as the
        # fuzzing after it: that is the replay of the committed inputs. The seed is fixed, so
        # the run then tries the same inputs each time, as far as the time allows: a failure
        # here comes from a change, and finding new faults is the long runs' work.
        echo "== fuzz_$t: $(find "$seeds/$t" -type f | wc -l) committed inputs, then $seconds s"
        local scratch result=0
        scratch="$(mktemp -d)"
        log="$findings/run.log"
        "$exe" "${options[@]}" -seed=1 -max_total_time="$seconds" "$scratch" "$seeds/$t"             > "$log" 2>&1 || { tail -n 40 "$log"; result=1; }
        rm -rf "$scratch"
        grep -h '^Done [0-9]* runs' "$log" | sed "s/^/fuzz_$t: /" || true
        return $result
    else
        # Found inputs go to build/corpus/ only: the committed corpus is read, never written to.
        mkdir -p "$build/corpus/$t"
        log="$findings/run-$(date +%Y%m%d-%H%M%S).log"
        echo "== fuzz_$t for $seconds s (log: $log)"
        local result=0
        "$exe" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
            "$build/corpus/$t" "$seeds/$t" > "$log" 2>&1 || { tail -n 40 "$log"; result=1; }
        grep -h '^Done [0-9]* runs' "$log" | sed "s/^/fuzz_$t: /" || true
        return $result
    fi
}

for t in "${targets[@]}"; do
    [ -x "$build/tests/fuzz/fuzz_$t" ] ||
        { echo "fuzz.sh: no target '$t' (${all_targets[*]})" >&2; exit 2; }
done

status=0
if [ "$mode" = ci ]; then
    # As many targets at a time as there are cores; each one's output is printed whole, in the
    # targets' order.
    mkdir -p "$build/findings"
    pids=()
    for t in "${targets[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
            wait -n || true
        done
        fuzz_one "$t" > "$build/findings/$t.out" 2>&1 &
        pids+=($!)
    done
    for k in "${!targets[@]}"; do
        wait "${pids[$k]}" || status=1
        cat "$build/findings/${targets[$k]}.out"
    done
else
    for t in "${targets[@]}"; do
        fuzz_one "$t" || status=1
    done
fi
exit $status
