#!/usr/bin/env bash
# Fails on an include that reaches past its layer (scripts/include_layers.py, which prints the
# include graph), on any formatting difference from .clang-format and on any finding of the clang-tidy
# checks in .clang-tidy, over the program's own C++ sources. Needs a configured build/ (for
# compile_commands.json); scripts/test.sh runs it after the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="${1:-build}"

python3 "$root/scripts/include_layers.py"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}"

mapfile -t files < <(git ls-files 'quiz/*.cpp' 'display/*.cpp' 'app/*.cpp' 'edit/*.cpp' 'check/*.cpp' 'media/*.cpp' 'about/*.cpp')
# Most of clang-tidy's time on a file goes to parsing Qt's headers and matching every check over
# them, again for each file. So the files of each library or program are checked together, as one
# unit that includes them all: the same findings, in a fraction of the time. A unit that does not
# compile (two of its files define the same internal name) is checked again file by file.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/scripts/tidy_units.py" "$build" "$work" "${files[@]}"
tidy=(clang-tidy --config-file="$root/.clang-tidy" --quiet --warnings-as-errors='*'
    --header-filter="^$root/(quiz|display|app|edit|check|media|about)/")
units=("$work"/unit*.cpp)
echo "clang-tidy: ${#files[@]} files in ${#units[@]} units"
# shellcheck disable=SC2016 # the inner shell expands its own arguments
printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -I{} sh -c 'unit="$1"; shift; "$@" "$unit" >"$unit.log" 2>&1 || touch "$unit.failed"' \
        tidy {} "${tidy[@]}" -p "$work"
findings="$work/findings"
single=()
failed=0
for unit in "${units[@]}"; do
    if grep -q '\[clang-diagnostic-error' "$unit.log"; then
        mapfile -t -O "${#single[@]}" single <"${unit%.cpp}.files"
    else
        cat "$unit.log" >>"$findings"
        [[ ! -e "$unit.failed" ]] || failed=1
    fi
done
if ((${#single[@]})); then
    echo "clang-tidy: ${#single[@]} files checked one by one (their unit does not compile)"
    printf '%s\n' "${single[@]}" |
        xargs -P "$(nproc)" -n 4 "${tidy[@]}" -p "$build" >>"$findings" 2>&1 || failed=1
fi
if ((failed)); then
    grep -E 'warning:|error:' "$findings" | sort -u || cat "$findings"
    echo "clang-tidy found problems (checks in .clang-tidy)" >&2
    exit 1
fi
echo "clang-tidy: clean"
