#!/usr/bin/env python3
"""The baseline of velmo-bench-document: a plain script that reads a record-format quiz,
decodes it, splits every record into its fixed-width fields and writes the file back.
Usage: plain_roundtrip.py IN OUT"""
import sys

WIDTHS = [1] * 5 + [1] * 6 + [1, 1, 1, 1, 1, 1, 1, 4, 4] + [4] * 6 + [40, 40] + [48] * 5 + [120, 30]


def split_record(text):
    fields, at = [], 0
    for width in WIDTHS:
        fields.append(text[at:at + width])
        at += width
    fields.append(text[at:])
    return fields


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
        encoding = "utf-8"
    except UnicodeDecodeError:
        text = data.decode("cp1252", errors="replace")
        encoding = "cp1252"
    out = []
    for line in text.split("\r\n"):
        if not line:
            out.append(line)
            continue
        number, _, quoted = line.partition(",")
        fields = split_record(quoted.strip('"'))
        out.append(number + ',"' + "".join(fields) + '"')
    with open(dst, "wb") as f:
        f.write("\r\n".join(out).encode(encoding))


main()
