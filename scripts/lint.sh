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

mapfile -t units < <(git ls-files 'quiz/*.cpp' 'display/*.cpp' 'app/*.cpp' 'edit/*.cpp' 'check/*.cpp' 'media/*.cpp' 'about/*.cpp')
echo "clang-tidy: ${#units[@]} files"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
        --header-filter="^$root/(quiz|display|app|edit|check|media|about)/" >"$log" 2>&1 ||
    {
        grep -E 'warning:|error:' "$log" | sort -u
        echo "clang-tidy found problems (checks in .clang-tidy)" >&2
        exit 1
    }
echo "clang-tidy: clean"
