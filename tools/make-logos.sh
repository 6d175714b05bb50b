#!/usr/bin/env bash
# Draws the player's logo images (resources/img/logo_en_US.png and logo_ja_JP.png) with ImageMagick:
# a rounded tile with a play mark beside the program's name, cut to what they show (the logo screen centres
# the image, so a transparent margin would move the logo off the centre).
set -euo pipefail
out="${1:-$(dirname "$0")/../resources/img}"
mkdir -p "$out"
latin=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
latin_light=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
cjk=$(fc-list :lang=ja file | sed 's/: *$//' | grep -i 'sans' | head -n1)
tile=$(mktemp --suffix=.png)
trap 'rm -f "$tile"' EXIT

# the tile: a teal-to-blue rounded square with a white play mark and an orange dot
convert -size 150x150 xc:none \
  \( -size 150x150 gradient:'#2ec4b6-#3a5bd9' \) \
  \( -size 150x150 xc:none -fill white -draw 'roundrectangle 0,0 149,149 32,32' \) \
  -delete 0 -compose DstIn -composite \
  -fill white -draw 'polygon 56,42 56,108 112,75' \
  -fill '#ff9f1c' -draw 'circle 112,40 122,40' \
  "$tile"

logo() { # file, big word, small word, big font, small font
  convert -size 520x190 xc:none \
    "$tile" -geometry +10+20 -composite \
    -font "$4" -pointsize 76 -fill white -annotate +185+105 "$2" \
    -font "$5" -pointsize 30 -fill '#9fb3c8' -annotate +190+150 "$3" \
    -trim +repage -strip PNG32:"$1"
}
logo "$out/logo_en_US.png" "rimo" "game player" "$latin" "$latin_light"
logo "$out/logo_ja_JP.png" "リモ" "ゲームプレイヤー" "${cjk:-$latin}" "${cjk:-$latin_light}"
