#!/usr/bin/env bash
# Builds the unit and widget tests and the fuzz targets in build-asan/ (clang, with
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, every library instrumented for
# libFuzzer) and runs the tests there; any report fails the test that made it. The fuzz targets
# are run by scripts/fuzz.sh, which uses this same build: one compile of every library serves
# both.
#   scripts/sanitize.sh              build, then run the tests
#   scripts/sanitize.sh --configure  only configure build-asan/ if it is not yet (scripts/fuzz.sh)
# The package tests are left to the normal build: they install and start the program, which
# the sanitizers would not look at anyway.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
if [ ! -f "$build/CMakeCache.txt" ]; then
    # Unoptimised: with the sanitizers, -O1 doubles the compile time of the larger sources, and
    # the fuzz targets' short runs here check for regressions; long runs use build-fuzz-fast/.
    # Line tables are all the sanitizers' reports need (functions, files and lines, inlined
    # frames too), and compile and link faster than full debug information; lld links the
    # fifty-odd programs in a quarter of the time of the default linker. Ninja schedules the
    # hundred-odd steps with less overhead than make.
    cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
        -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
        -DBUILD_TESTING=ON -DVELMO_UNIT_TESTS=ON \
        -DVELMO_FUZZ=ON -DVELMO_FUZZ_SANITIZERS=address,undefined
fi
[ "${1:-}" = --configure ] && exit 0
cmake --build "$build" --target velmo_tests velmo_fuzz --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:suppressions=$root/scripts/asan-suppressions.txt"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)" -R '^tst_'
