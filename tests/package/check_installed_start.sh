#!/usr/bin/env bash
# Starts the player as a user does after installing: installs the build into a scratch root with
# DESTDIR, then runs that root's velmo on an installed sample quiz in a virtual X server and
# checks that its window is up with the quiz's first question (text in the question label), that
# no message box came instead, and that the program is still running. Saves a screenshot as
# BUILD_DIR/installed-start.png to look at. Also checks the command-line answers of the
# installed program, which need no display.
# Usage: check_installed_start.sh BUILD_DIR VERSION
set -euo pipefail
build="$(cd "$1" && pwd)"
version="$2"
scratch="$build/installed-start"
root="$scratch/root"
shot="$build/installed-start.png"
rm -rf "$scratch" "$shot"
mkdir -p "$scratch"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Polls a command every tenth of a second for up to $1 seconds; true once it succeeds.
within() {
    local tries=$(($1 * 10))
    shift
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$scratch/install.log"
velmo="$root/usr/bin/velmo"
quiz="$root/usr/share/velmo/examples/animali.vlm"
[ -x "$velmo" ] || { fail "no installed $velmo"; exit 1; }

# The command line, without a display.
help="$(env -u DISPLAY "$velmo" --help)" || fail "velmo --help exits with status $?"
grep -q '^Uso: velmo \[opzioni\] \[FILE\]$' <<<"$help" || fail "velmo --help says: $help"
[ "$(env -u DISPLAY "$velmo" --version)" = "VELMO $version" ] ||
    fail "velmo --version says: $(env -u DISPLAY "$velmo" --version)"
status=0
env -u DISPLAY "$velmo" "$quiz" "$quiz" >"$scratch/two.out" 2>"$scratch/two.err" || status=$?
[ "$status" -eq 2 ] || fail "two files: exit status $status instead of 2"
[ -s "$scratch/two.out" ] && fail "two files: something on standard output"
grep -q '^Uso: velmo' "$scratch/two.err" || fail "two files: no usage on standard error"

# A virtual X server on a display it picks itself, and the installed program on it. Everything
# started here is ended on the way out, whatever happens.
xvfb_pid="" velmo_pid=""
cleanup() {
    [ -n "$velmo_pid" ] && kill "$velmo_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    return 0
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
    >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
within 10 test -s "$scratch/display" || {
    fail "Xvfb did not start: $(cat "$scratch/xvfb.log")"
    exit 1
}
export DISPLAY=":$(head -n 1 "$scratch/display")"

# Started elsewhere than the sample folder, so the pictures are found beside the quiz. Qt's
# settings go to the scratch folder.
(cd "$scratch" && exec env QT_QPA_PLATFORM=xcb LANG=it_IT.UTF-8 LC_ALL=it_IT.UTF-8 \
    XDG_CONFIG_HOME="$scratch/config" "$velmo" "$quiz" >"$scratch/velmo.log" 2>&1) &
velmo_pid=$!

# The X server is this test's own, so every window on it is the program's.
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
main_window=""
find_main() {
    main_window="$(window_of '^VELMO  2002 - gli autori di VELMO$')"
    [ -n "$main_window" ]
}
# The question label (10, 20, 272 x 126 in the question frame, under the menu bar) holds text:
# dark pixels inside its border, where the start window has none.
dark=0
question_shown() {
    dark="$(import -window root -crop "$label" -colorspace Gray txt:- |
        awk -F'[(,)]' 'NR > 1 && $3 < 65535 / 2 { dark++ } END { print dark + 0 }')"
    [ "$dark" -gt 100 ]
}
if within 15 find_main; then
    eval "$(xdotool getwindowgeometry --shell "$main_window")"
    menu=$((HEIGHT - 554))
    label="264x118+$((X + 1 + 10 + 4))+$((Y + menu + 1 + 20 + 4))"
    within 10 question_shown || fail "the question label shows no text ($dark dark pixels)"
else
    fail "no window titled 'VELMO  2002 - gli autori di VELMO'"
fi
kill -0 "$velmo_pid" 2>/dev/null || fail "velmo ended: $(cat "$scratch/velmo.log")"
import -window root "$shot" || fail "no screenshot"
[ -n "$(window_of '^VELMO$')" ] && fail "a message box came up instead of the quiz"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; the screen is in $shot, the rest in $scratch" >&2
    exit 1
fi
echo "the installed velmo opened $(basename "$quiz") with its first question; screenshot $shot"
