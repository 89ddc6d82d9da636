#!/usr/bin/env bash
# with_accessibility_bus.sh PROGRAM [ARGS...]
# Runs a test program where a screen reader would see it: on an X server of its own (Xvfb),
# inside a D-Bus session with the accessibility bus running and Qt's bridge to it switched on,
# so that the program's accessibility events really go out. VELMO_ACCESSIBILITY_BUS=1 tells the
# program that they must.
set -euo pipefail
export VELMO_ACCESSIBILITY_BUS=1 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher &
    launcher=$!
    status=0
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@" || status=$?
    kill "$launcher" 2>/dev/null || true
    exit "$status"
' bash "$@"
