#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the end-to-end and package tests
# (build/); checks the sources beside them (scripts/lint.sh: formatting and clang-tidy); then
# builds the unit and widget tests and the fuzz targets in one sanitizer build (build-asan/), runs
# the tests there, replays the fuzz targets' inputs and runs each target briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# Each step's time, so that a slow run shows where it went.
step() {
    local start=$SECONDS status=0
    "$@" || status=$?
    echo "== test.sh: ${*##*/} took $((SECONDS - start)) s"
    return $status
}
step "$root/scripts/deps.sh" test
# The unit and widget tests are built and run once, in the sanitizer build below: build/ holds
# what the end-to-end and package tests drive, as it ships. The benchmarks and the artwork
# drawer (tools/) are built by scripts/bench.sh, not here: they cost a minute or more of a
# command that must stay under fifteen minutes on a slow machine.
step "$root/scripts/build.sh" -DBUILD_TESTING=ON -DVELMO_UNIT_TESTS=OFF
# The source checks run at a lower priority beside the tests and the sanitizer build: the
# end-to-end tests spend most of their time waiting for the window, the sanitizer build waits at
# each link and precompiled header, and the checks need only build/'s compile_commands.json.
# Their output is printed once they are done, before the fuzz step.
lint_log="$(mktemp)"
trap 'rm -f "$lint_log"' EXIT
step nice "$root/scripts/lint.sh" >"$lint_log" 2>&1 &
lint=$!
lint_done() {
    local status=0
    wait "$lint" || status=$?
    cat "$lint_log"
    return $status
}
(
    cd "$root/build"
    export QT_QPA_PLATFORM=offscreen
    step ctest --output-on-failure --timeout 300 -j "$(nproc)"
) || { lint_done || true; exit 1; }
step "$root/scripts/sanitize.sh" || { lint_done || true; exit 1; }
lint_done
step "$root/scripts/fuzz.sh" --ci
