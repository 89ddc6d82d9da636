#!/usr/bin/env python3
"""Prints which folder's sources include which folder's headers, and fails when a folder reaches
up past its layer. Includes are written from the source root ("quiz/QuizPlayer.h"), so the
folder of each include is in the line itself.

Layers, lowest first: quiz/ (the rules of quiz files and the player's logic, QtCore) and
resources/; display/ (how texts and pictures look in the window) above quiz/; media/ (sound)
sees only the sound headers of quiz/; about/; then the programs app/ and check/ side by side,
and above both edit/, the editor, which uses check/'s rules and shows the player's own window
(app/, with media/'s sound) for its try-out. tests/ and tools/ may include anything."""
import re
import subprocess
import sys
from collections import Counter
from pathlib import Path

ALLOWED = {
    "quiz": {"quiz"},
    "resources": {"resources"},
    "display": {"display", "quiz"},
    "media": {"media"},
    "about": {"about", "resources"},
    "app": {"app", "display", "quiz", "media", "about", "resources"},
    "check": {"check", "display", "quiz"},
    "edit": {"edit", "check", "display", "quiz", "app", "media", "about", "resources"},
}
# The only headers of quiz/ that the sound playback shares (the velmo_sound_api target).
SOUND_API = {"quiz/SoundControl.h", "quiz/SoundSignatures.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main() -> int:
    root = Path(__file__).resolve().parent.parent
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    graph = Counter()
    faults = []
    for name in files:
        folder = name.split("/", 1)[0]
        text = (root / name).read_text(encoding="utf-8", errors="replace")
        for line_no, match in ((text.count("\n", 0, m.start()) + 1, m)
                               for m in INCLUDE.finditer(text)):
            target = match.group(1)
            if target.endswith(".moc"):
                continue
            if "/" not in target:
                faults.append(f"{name}:{line_no}: \"{target}\" is not written from the source root")
                continue
            to = target.split("/", 1)[0]
            graph[(folder, to)] += 1
            if folder not in ALLOWED:
                continue
            allowed = ALLOWED[folder]
            if folder == "media" and target in SOUND_API:
                continue
            if to not in allowed:
                faults.append(f"{name}:{line_no}: {folder}/ may not include {target} "
                              f"(it may include {', '.join(sorted(allowed))})")
    print("include graph (folder -> folder: includes):")
    for (src, dst), count in sorted(graph.items()):
        if src != dst:
            print(f"  {src}/ -> {dst}/: {count}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"include layers: {len(faults)} include(s) reach past their layer", file=sys.stderr)
        return 1
    print("include layers: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
