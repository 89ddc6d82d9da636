#!/usr/bin/env bash
# desktop_session.sh SCRATCH PROGRAM [ARGS...]
# Runs PROGRAM on a desktop of its own, as a screen-reader user has one: a virtual X server
# (Xvfb, on a display it picks itself, so tests can run side by side), a D-Bus session and the
# accessibility bus with its registry, and Qt's bridge to that bus switched on for every Qt
# program started inside. HOME and the XDG folders point into SCRATCH (emptied first), so
# nothing of the user's own settings is read or written; the runtime folder, which holds the
# buses' sockets, is a short-named one under /tmp (socket paths are limited to 107 bytes).
set -euo pipefail
scratch="$1"
shift
rm -rf "$scratch"
mkdir -p "$scratch"/{home,config,data,cache}
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$(mktemp -d /tmp/velmo-e2e.XXXXXX)"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS

exec dbus-run-session -- bash -c '
    set -u
    scratch="$1"
    shift
    xvfb="" launcher="" status=0
    cleanup() {
        [ -n "$launcher" ] && kill "$launcher" 2>/dev/null
        [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
        wait 2>/dev/null
        rm -rf "$XDG_RUNTIME_DIR"
        return 0
    }
    trap cleanup EXIT
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" \
        >"$scratch/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 300); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$scratch/display" ]; then
        echo "Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$scratch/display")"
    # Started only once the server answers a client: a program that cannot reach its display
    # aborts, and the test would fail for the server, not the program.
    tries=0
    until xdpyinfo >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ]; then
            echo "Xvfb on $DISPLAY does not answer: $(cat "$scratch/xvfb.log")" >&2
            exit 1
        fi
        sleep 0.1
    done
    [ "$tries" -gt 0 ] && echo "desktop_session.sh: $DISPLAY answered after $tries retries" >&2
    /usr/libexec/at-spi-bus-launcher >"$scratch/at-spi.log" 2>&1 &
    launcher=$!
    "$@" || status=$?
    exit "$status"
' bash "$scratch" "$@"
