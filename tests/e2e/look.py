"""Compares a window's screenshot with a reference picture kept in the repository.

Two pictures look the same when at most 0.5 % of their pixels differ by more than 32 levels
(of 255) in any of red, green and blue: font smoothing and a shade of a gradient may move, a
control that moved, changed its size or its text may not. The reference is refreshed on purpose
by running the test with VELMO_REFRESH_REFERENCE=1, which writes the window as it is now.
"""

import os
import subprocess
import time

from desktop import Failure

LEVELS = 32
SHARE = 0.005
SETTLE = 10.0  # seconds a window may take to be drawn whole


def pixels(path):
    """(width, height, RGB bytes) of a picture file, read through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True).stdout.split()
    data = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout
    return int(size[0]), int(size[1]), data


def differing(actual, reference, diff_path=None):
    """The number of pixels differing by more than LEVELS in a channel, and their total;
    writes those pixels in red over a grey copy of the reference when diff_path is given."""
    width, height, a = pixels(actual)
    ref_width, ref_height, r = pixels(reference)
    if (width, height) != (ref_width, ref_height):
        return None, f"{width}x{height} instead of {ref_width}x{ref_height}"
    count = 0
    marks = bytearray()
    for i in range(0, len(a), 3):
        different = (abs(a[i] - r[i]) > LEVELS or abs(a[i + 1] - r[i + 1]) > LEVELS
                     or abs(a[i + 2] - r[i + 2]) > LEVELS)
        count += different
        if diff_path:
            grey = (r[i] + r[i + 1] + r[i + 2]) // 6 + 128
            marks += bytes((255, 0, 0)) if different else bytes((grey, grey, grey))
    if diff_path:
        subprocess.run(["convert", "-size", f"{width}x{height}", "-depth", "8", "rgb:-",
                        diff_path], input=bytes(marks), check=True)
    return count, width * height


def check_window(desktop, title, reference, out_prefix):
    actual = out_prefix + ".png"
    if os.environ.get("VELMO_REFRESH_REFERENCE") == "1":
        time.sleep(2)  # drawn whole before it is kept
        desktop.window_shot(title, reference)
        print(f"VELMO_REFRESH_REFERENCE=1: wrote {reference}; look at it before committing it")
        return
    end = time.monotonic() + SETTLE
    while True:
        desktop.window_shot(title, actual)
        count, total = differing(actual, reference)
        if count is not None and count <= SHARE * total:
            return
        if time.monotonic() > end:
            break
        time.sleep(0.5)
    if count is None:
        problem = f"the window is {total}"
    else:
        diff = out_prefix + "-diff.png"
        differing(actual, reference, diff)
        problem = (f"{count} of {total} pixels ({100 * count / total:.2f} %, at most "
                   f"{100 * SHARE:.1f} % allowed) differ by more than {LEVELS} levels; "
                   f"they are red in {diff}")
    try:
        font = subprocess.run(["fc-match", "-f", "%{family}", "Verdana"], capture_output=True,
                              text=True).stdout
    except OSError:
        font = ""
    raise Failure(
        f"the window does not look like {reference}: {problem}. The window is in {actual}, "
        f"drawn with {font or 'an unknown font'} for Verdana (the reference has DejaVu Sans, "
        "which scripts/deps.sh installs). "
        "If the change is meant, refresh the reference by running this test with "
        "VELMO_REFRESH_REFERENCE=1 (for example VELMO_REFRESH_REFERENCE=1 ctest -R "
        "e2e_start_look in the build folder), look at the new picture and commit it.")
