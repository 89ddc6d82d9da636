#!/usr/bin/env bash
# Draws the pictures of the sample quizzes into examples/Immagini/ with ImageMagick's convert
# (Debian package imagemagick; DejaVu fonts for the captions). The pictures are committed, so
# this is needed only to change them. Names are lower case on disk; the quizzes name some of
# them in other cases and with backslashes, as quizzes made on Windows do.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/examples/Immagini"
mkdir -p "$out"
if ! command -v convert >/dev/null; then
    echo "convert is missing: apt-get install imagemagick" >&2
    exit 1
fi

font=DejaVu-Sans
bold=DejaVu-Sans-Bold

# bmp OUT DRAWING... and jpg OUT DRAWING... write one picture each.
# Small BMPs: 16 colours, run-length coded, no metadata.
bmp() {
    local to=$1
    shift
    convert "$@" -strip -dither None -colors 16 -type Palette -compress RLE "BMP3:$to"
}
# JPEGs without metadata, so that the files do not change from one run to the next.
jpg() {
    local to=$1
    shift
    convert "$@" -strip -quality 82 -sampling-factor 2x2 "$to"
}

# A dog in profile, from ellipses, on a meadow (360 x 260). No words: the quiz asks which animal
# it is.
jpg "$out/cane.jpg" \
    -size 360x260 xc:'#bfe3ff' \
    -fill '#6cc04a' -draw 'rectangle 0,200 360,260' \
    -fill '#f4d03f' -draw 'circle 320,40 320,62' \
    -fill '#8b5a2b' -stroke '#5a3a1a' -strokewidth 2 \
    -draw 'ellipse 170,140 85,42 0,360' \
    -draw 'ellipse 265,100 38,32 0,360' \
    -draw 'ellipse 300,110 22,14 0,360' \
    -draw 'rectangle 105,160 125,222' -draw 'rectangle 135,165 155,222' \
    -draw 'rectangle 195,165 215,222' -draw 'rectangle 225,160 245,222' \
    -draw 'polygon 92,128 42,86 52,78 102,118' \
    -fill '#6e4420' -draw 'ellipse 246,112 11,26 0,360' \
    -fill black -stroke none -draw 'circle 272,92 272,97' -draw 'circle 320,108 320,114' \
    -fill white -draw 'ellipse 70,40 34,14 0,360' -draw 'ellipse 98,32 26,14 0,360' \
    -draw 'ellipse 180,56 28,11 0,360' -draw 'ellipse 202,50 20,11 0,360'

# A sitting cat, from ellipses and triangles (240 x 240).
bmp "$out/gatto.bmp" \
    -size 240x240 xc:'#fff5d6' \
    -fill '#555555' -stroke '#222222' -strokewidth 2 \
    -draw 'ellipse 120,165 62,60 0,360' \
    -draw 'circle 120,80 120,122' \
    -draw 'polygon 86,58 92,18 116,44' -draw 'polygon 154,58 148,18 124,44' \
    -draw 'ellipse 185,205 45,10 0,360' \
    -fill '#9be15d' -stroke none \
    -draw 'ellipse 104,76 8,10 0,360' -draw 'ellipse 136,76 8,10 0,360' \
    -fill black -draw 'ellipse 104,76 3,9 0,360' -draw 'ellipse 136,76 3,9 0,360' \
    -fill '#f28cb1' -draw 'polygon 114,92 126,92 120,100' \
    -stroke '#222222' -strokewidth 1 \
    -draw 'line 80,96 40,88' -draw 'line 80,102 40,104' \
    -draw 'line 160,96 200,88' -draw 'line 160,102 200,104'

# A fish in the sea (320 x 200).
bmp "$out/pesce.bmp" \
    -size 320x200 xc:'#2e86c1' \
    -fill '#5dade2' -draw 'rectangle 0,0 320,40' \
    -fill '#f39c12' -stroke '#a04000' -strokewidth 2 \
    -draw 'ellipse 150,110 80,45 0,360' \
    -draw 'polygon 225,110 290,65 290,155' \
    -draw 'polygon 130,70 170,40 180,75' \
    -fill white -stroke black -draw 'circle 105,100 105,112' \
    -fill black -draw 'circle 103,100 103,105' \
    -fill none -stroke white -strokewidth 2 \
    -draw 'circle 60,60 60,66' -draw 'circle 48,40 48,44' -draw 'circle 62,25 62,28'

# A butterfly between two flowers: four wings and a body, legs hidden and no words, since the
# quiz asks how many legs an insect has (300 x 220).
jpg "$out/farfalla.jpg" \
    -size 300x220 xc:'#eaf7e4' \
    -fill '#8e44ad' -stroke '#4a235a' -strokewidth 2 \
    -draw 'ellipse 105,80 55,45 0,360' -draw 'ellipse 195,80 55,45 0,360' \
    -fill '#e67e22' -draw 'ellipse 115,150 40,32 0,360' -draw 'ellipse 185,150 40,32 0,360' \
    -fill '#f7dc6f' -stroke none \
    -draw 'circle 95,75 95,90' -draw 'circle 205,75 205,90' \
    -fill '#2c2c2c' -draw 'ellipse 150,115 9,62 0,360' -draw 'circle 150,50 150,60' \
    -stroke '#2c2c2c' -strokewidth 2 -fill none \
    -draw 'bezier 146,44 136,20 126,12 120,10' -draw 'bezier 154,44 164,20 174,12 180,10' \
    -stroke '#2e7d32' -strokewidth 3 -draw 'line 40,220 40,172' -draw 'line 262,220 262,180' \
    -stroke none -fill '#e74c3c' \
    -draw 'circle 40,160 40,168' -draw 'circle 28,168 28,176' -draw 'circle 52,168 52,176' \
    -draw 'circle 33,180 33,188' -draw 'circle 47,180 47,188' \
    -fill '#f4d03f' -draw 'circle 40,172 40,177' \
    -fill '#5dade2' \
    -draw 'circle 262,168 262,176' -draw 'circle 250,176 250,184' -draw 'circle 274,176 274,184' \
    -draw 'circle 255,188 255,196' -draw 'circle 269,188 269,196' \
    -fill '#f4d03f' -draw 'circle 262,182 262,187'

# The Colosseum: an oval wall with three rows of arches (360 x 240).
bmp "$out/colosseo.bmp" \
    -size 360x240 xc:'#d6eaf8' \
    -fill '#c8a165' -stroke '#7e5a2a' -strokewidth 2 \
    -draw 'rectangle 30,60 330,215' \
    -draw 'ellipse 180,60 150,18 180,360' \
    -fill '#5b3d1a' -stroke none \
    -draw 'roundrectangle 45,80 70,115 10,10' -draw 'roundrectangle 90,80 115,115 10,10' \
    -draw 'roundrectangle 135,80 160,115 10,10' -draw 'roundrectangle 180,80 205,115 10,10' \
    -draw 'roundrectangle 225,80 250,115 10,10' -draw 'roundrectangle 270,80 295,115 10,10' \
    -draw 'roundrectangle 45,130 70,165 10,10' -draw 'roundrectangle 90,130 115,165 10,10' \
    -draw 'roundrectangle 135,130 160,165 10,10' -draw 'roundrectangle 180,130 205,165 10,10' \
    -draw 'roundrectangle 225,130 250,165 10,10' -draw 'roundrectangle 270,130 295,165 10,10' \
    -draw 'roundrectangle 45,180 70,215 10,10' -draw 'roundrectangle 90,180 115,215 10,10' \
    -draw 'roundrectangle 135,180 160,215 10,10' -draw 'roundrectangle 180,180 205,215 10,10' \
    -draw 'roundrectangle 225,180 250,215 10,10' -draw 'roundrectangle 270,180 295,215 10,10' \
    -fill '#27ae60' -draw 'rectangle 0,215 360,240'

# A map-like drawing of Italy, larger than the picture frame (640 x 480): sea, a boot-shaped
# peninsula with the two large islands, and a few towns.
jpg "$out/italia.jpg" \
    -size 640x480 xc:'#7fb3d5' \
    -fill '#f5e6b3' -stroke '#7d6608' -strokewidth 2 \
    -draw 'polygon 150,40 330,20 420,45 380,70 330,90 300,120 320,160 370,210 420,250 470,270
                   520,300 500,320 470,310 460,340 500,380 470,420 440,400 420,350 380,300
                   330,260 280,220 240,170 220,120 190,90 140,80' \
    -draw 'polygon 370,442 440,436 425,476 360,472' \
    -draw 'ellipse 190,330 32,58 0,360' \
    -fill '#c0392b' -stroke none \
    -draw 'circle 300,250 300,256' -draw 'circle 200,70 200,75' -draw 'circle 390,300 390,305' \
    -font "$bold" -pointsize 18 -fill '#1b2631' \
    -annotate +308+256 'Roma' -annotate +208+76 'Milano' -annotate +398+306 'Napoli' \
    -font "$font" -pointsize 16 -fill '#1b4f72' \
    -annotate +90+230 'Mar Tirreno' -annotate +390+130 'Mare Adriatico'

ls -l "$out"
