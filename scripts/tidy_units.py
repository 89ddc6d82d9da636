#!/usr/bin/env python3
"""Writes the units scripts/lint.sh gives clang-tidy: one per library or program, including all
of its source files, so that Qt's headers are parsed and matched once per library instead of
once per file.

Usage: tidy_units.py BUILD OUT FILE...

Groups the FILEs by their compile command in BUILD/compile_commands.json (the files of one
target share it), writes OUT/unitNN.cpp including the files of group N and OUT/unitNN.files
listing them, and OUT/compile_commands.json with each group's command. Larger groups come
first, so that they start first. Fails on a FILE that has no compile command.
"""
import json
import os
import shlex
import sys


def command_key(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c" and os.path.normpath(os.path.join(entry["directory"], arg)) != source:
            kept.append(arg)
    return entry["directory"], tuple(kept)


def main():
    build, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    by_file = {}
    for entry in entries:
        source = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        by_file.setdefault(source, entry)

    groups = {}
    missing = []
    for name in files:
        source = os.path.realpath(name)
        if source not in by_file:
            missing.append(name)
            continue
        groups.setdefault(command_key(by_file[source]), []).append(source)
    if missing:
        sys.exit("no compile command in %s for: %s" % (build, " ".join(missing)))

    os.makedirs(out, exist_ok=True)
    database = []
    ordered = sorted(groups.items(), key=lambda item: (-len(item[1]), item[1][0]))
    for number, ((directory, args), sources) in enumerate(ordered):
        unit = os.path.join(out, "unit%02d.cpp" % number)
        with open(unit, "w", encoding="utf-8") as f:
            for source in sorted(sources):
                f.write('#include "%s" // NOLINT(bugprone-suspicious-include)\n' % source)
        with open(os.path.join(out, "unit%02d.files" % number), "w", encoding="utf-8") as f:
            f.write("".join(source + "\n" for source in sorted(sources)))
        database.append(
            {"directory": directory, "file": unit, "arguments": list(args) + ["-c", unit]})
    with open(os.path.join(out, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(database, f, indent=1)


if __name__ == "__main__":
    main()
