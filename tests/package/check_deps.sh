#!/usr/bin/env bash
# Checks the install lists of scripts/deps.sh against what each command needs: playing installs
# no test tool (the compilers of the fuzz build, the source checks, the accessibility and
# virtual-screen tools), packaging adds only what cpack needs, and the tests get everything;
# and each set-up command asks for its own list.
# Usage: check_deps.sh SOURCE_DIR
set -euo pipefail
src="$(cd "$1" && pwd)"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

play="$("$src/scripts/deps.sh" --print play)"
package="$("$src/scripts/deps.sh" --print package)"
test="$("$src/scripts/deps.sh" --print test)"
has() { grep -qx "$2" <<<"$1"; }

for needed in cmake g++ qt6-base-dev qt6-translations-l10n libsdl2-mixer-dev libfluidsynth-dev \
    timgm6mb-soundfont libjpeg-dev; do
    has "$play" "$needed" || fail "playing does not install $needed"
done
for tool in clang-14 libclang-rt-14-dev lld ninja-build clang-tidy clang-format xvfb at-spi2-core \
    python3-pyatspi xdotool imagemagick dpkg-dev; do
    has "$play" "$tool" && fail "playing installs the test or packaging tool $tool"
done
for tool in dpkg-dev file; do
    has "$package" "$tool" || fail "packaging does not install $tool"
done
while read -r p; do
    has "$package" "$p" || fail "packaging lacks $p of the player's list"
done <<<"$play"
while read -r p; do
    has "$test" "$p" || fail "the tests lack $p of the packaging list"
done <<<"$package"
for tool in clang-14 libclang-rt-14-dev lld ninja-build clang-tidy clang-format python3-pyatspi groff-base; do
    has "$test" "$tool" || fail "the tests do not install $tool"
done
"$src/scripts/deps.sh" --print nonsense >/dev/null 2>&1 && fail "an unknown list is accepted"

# Each command asks for its own list.
grep -qx '"$root/scripts/deps.sh" play' "$src/scripts/run.sh" || fail "run.sh does not ask for play"
grep -qE '^(step )?"\$root/scripts/deps.sh" test$' "$src/scripts/test.sh" || fail "test.sh does not ask for test"
grep -qx '"$root/scripts/deps.sh" package' "$src/scripts/package.sh" ||
    fail "package.sh does not ask for package"

[ "$failures" -eq 0 ] || exit 1
echo "install lists as expected"
