#!/usr/bin/env bash
# Builds the unit and widget tests in build-asan/ with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (g++) and runs them there; any report fails the test that made it.
# The package tests are left to the normal build: they install and start the program, which
# the sanitizers would not look at anyway.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
if [ ! -f "$build/CMakeCache.txt" ]; then
    flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
        -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$build" --target velmo_tests --parallel "$(nproc)"

# No strict_string_checks: it wants every string a library function reads to end in a NUL,
# and libxkbcommon-x11 rightly hands strndup an X reply's name with its length and no NUL (the
# accessibility test on Xvfb stopped there).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --timeout 300 -j "$(nproc)" -R '^tst_'
