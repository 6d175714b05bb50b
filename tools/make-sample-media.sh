#!/usr/bin/env bash
# Draws the sample game's shown picture and its ending movie (examples/sample) with ffmpeg, from the
# sample's own title art and nothing else.
#
#   tools/make-sample-media.sh [sample folder]
#
# img/stage2_preview.png  160 x 90: stage 2 as the door of stage 1 shows it (sky, ground, disks' crates, post)
# movie/ending.mp4        320 x 180, 2.5 s at 15 fps, H.264 with an AAC chime: the title fading in and out
set -euo pipefail
sample="${1:-$(dirname "$0")/../examples/sample}"
mkdir -p "$sample/img" "$sample/movie"

ffmpeg -v error -y -f lavfi -i color=c=0x27324a:s=160x90 -frames:v 1 -vf "\
drawbox=x=0:y=70:w=160:h=20:c=0x5a3d22:t=fill,\
drawbox=x=0:y=68:w=160:h=3:c=0x3fae4a:t=fill,\
drawbox=x=24:y=52:w=16:h=16:c=0xd04040:t=fill,\
drawbox=x=48:y=56:w=12:h=12:c=0x4060d0:t=fill,\
drawbox=x=100:y=40:w=6:h=28:c=0x9a7b4f:t=fill,\
drawbox=x=70:y=58:w=60:h=4:c=0xc8a060:t=fill,\
drawbox=x=132:y=48:w=20:h=20:c=0x8a6a3a:t=fill,\
drawbox=x=0:y=0:w=160:h=90:c=0xffffff:t=2" "$sample/img/stage2_preview.png"

ffmpeg -v error -y -f lavfi -i color=c=0x101822:s=320x180:r=15:d=2.5 -loop 1 -i "$sample/img/title.png" \
    -f lavfi -i "sine=frequency=660:duration=2.5" -filter_complex "\
[1:v]scale=240:60[t];[0:v][t]overlay=x=40:y=60:shortest=1,fade=t=in:st=0:d=0.6,fade=t=out:st=1.9:d=0.6[v];\
[2:a]volume=0.3,afade=t=out:st=1.5:d=1[a]" \
    -map "[v]" -map "[a]" -t 2.5 -pix_fmt yuv420p -c:v libx264 -crf 32 -preset veryslow \
    -c:a aac -b:a 24k -movflags +faststart "$sample/movie/ending.mp4"
