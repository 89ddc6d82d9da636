#!/usr/bin/env bash
# Builds velmo and its benchmarks in Release in build-bench/ and prints every performance figure:
# velmo against its baseline, the medians, their ratio (or difference) pair by pair with its
# spread over rounds run in turn, and whether the goal is met. Not part of the tests: the
# figures depend on the machine and on what else it is doing.
#   scripts/bench.sh             every benchmark
#   scripts/bench.sh WORD...     only the benchmarks whose name contains one of the words
# A benchmark is one line in the list at the end: a name and the command that prints its figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" bench
out="$root/build-bench"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELMO_BUILD_TOOLS=ON \
    >/dev/null
cmake --build "$out" --parallel "$(nproc)" >/dev/null

tools="$out/tools"
pair="$tools/bench_pair/velmo-bench-pair"
start="$out/app/velmo-probe-start"
window="$tools/bench_startup/velmo-probe-window"
x11=(xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb)
export QT_QPA_PLATFORM=offscreen

wanted=("$@")
bench() {
    local name=$1
    shift
    if [ ${#wanted[@]} -gt 0 ]; then
        local word found=
        for word in "${wanted[@]}"; do [[ $name == *"$word"* ]] && found=1; done
        [ -n "$found" ] || return 0
    fi
    printf '\n== %s\n' "$name"
    "$@" || echo "(the benchmark failed)"
}

# Start-up: velmo's own start-up and the bare window each quit after their first paint.
floor=(--goal-time 1.15 --goal-memory 1.15)
bench "start-up, offscreen" "$pair" "${floor[@]}" --baseline "bare window" \
    "start-up to first paint, offscreen" -- "$start" -- "$window"
bench "start-up, offscreen, against a window with a menu bar" "$pair" \
    --baseline "window with a menu bar" "start-up to first paint, offscreen" \
    -- "$start" -- "$window" --menu-bar
bench "start-up, offscreen, against a window with one word of text" "$pair" \
    --baseline "window with a label" "start-up to first paint, offscreen" \
    -- "$start" -- "$window" --text
bench "start-up, xcb (Xvfb)" "${x11[@]}" "$pair" "${floor[@]}" --baseline "bare window" \
    "start-up to first paint, xcb" -- "$start" -- "$window"
bench "start-up, xcb (Xvfb), against a window with one word of text" "${x11[@]}" "$pair" \
    --baseline "window with a label" "start-up to first paint, xcb" -- "$start" -- "$window" --text
bench "picture question" "$tools/bench_picture/velmo-bench-picture"
bench "sound commands" "$tools/bench_sound/velmo-bench-sound"
bench "velmo-check" "$tools/bench_check/velmo-bench-check"
bench "timed answer, processor time" "$tools/bench_wait/velmo-bench-wait"
bench "record-format questions" "$tools/bench_records/velmo-bench-records"
bench "hostile files" "$tools/bench_hostile/velmo-bench-hostile"
bench "quiz document, read and write back" "$tools/bench_document/velmo-bench-document"
bench "quiz editor, large record file" "$tools/bench_editor/velmo-bench-editor"
