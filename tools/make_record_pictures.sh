#!/usr/bin/env bash
# Draws the picture of the sample record-format quiz (examples/verifica.vlm): three circles
# and two triangles, shown for two seconds before the question asks how many circles there were.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/examples/Foto"
mkdir -p "$out"
convert -size 400x250 xc:'#fff8dc' \
    -stroke black -strokewidth 2 \
    -fill '#e03c31' -draw 'circle 70,75 70,35' \
    -fill '#f1c40f' -draw 'polygon 150,40 205,130 95,130' \
    -fill '#2e86de' -draw 'circle 215,185 215,150' \
    -fill '#27ae60' -draw 'circle 335,70 335,32' \
    -fill '#8e44ad' -draw 'polygon 315,145 375,230 255,230' \
    -strip -quality 90 "$out/Forme.jpg"
echo "written: $out/Forme.jpg"
