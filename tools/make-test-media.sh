#!/usr/bin/env bash
# Makes the media files the tests use (sounds, images, movies) into the folder given.
set -euo pipefail
out="${1:?usage: make-test-media.sh <folder>}"
mkdir -p "$out"

# ---- sounds (tests/engine/audio)
make_sounds() {
    local d="$out/audio" t
    mkdir -p "$d"
    t="$(mktemp -d)"
    # Sweeps make every position of a sound distinct, so a skipped or repeated stretch shows.
    sox -n -r 44100 -c 2 -b 16 "$t/music.wav" synth 12 sine 200-2000 sine 2000-200 vol 0.5
    oggenc -Q -q 4 -o "$d/loop_music.ogg" "$t/music.wav"
    vorbiscomment -w -t LOOPSTART=132300 -t LOOPLENGTH=352800 "$d/loop_music.ogg"
    sox -n -r 44100 -c 2 -b 16 "$t/short.wav" synth 2 sine 300-3000 sine 3000-300 vol 0.5
    oggenc -Q -q 4 -o "$d/loop_short.ogg" "$t/short.wav"
    vorbiscomment -w -t LOOPSTART=22050 -t LOOPEND=66150 "$d/loop_short.ogg"
    oggenc -Q -q 4 -o "$d/sweep.ogg" "$t/short.wav"
    # Steady tones at half scale for levels and lengths.
    sox -n -r 44100 -c 1 -b 16 "$d/tone_mono.wav" synth 1 sine 1000 vol 0.5
    sox -n -r 44100 -c 2 -b 16 "$t/tone_stereo.wav" synth 1 sine 1000 vol 0.5
    oggenc -Q -q 6 -o "$d/tone_stereo.ogg" "$t/tone_stereo.wav"
    sox -n -r 22050 -c 2 -e floating-point -b 32 "$d/tone_float.wav" synth 1 sine 1000 vol 0.5
    sox -n -r 48000 -c 2 -b 16 "$t/tone48.wav" synth 1 sine 1000 vol 0.5
    ffmpeg -v error -y -i "$t/tone48.wav" -c:a libmp3lame -b:a 192k "$d/tone.mp3"
    sox -n -r 44100 -c 1 -b 16 "$d/blip.wav" synth 0.2 sine 660 vol 0.5
    # A sampler chunk looping frames 22050..33074 (the end is inclusive in the chunk).
    perl -e 'local $/; open(my $f, "<:raw", $ARGV[0]) or die; my $d = <$f>;
        my $s = pack("V9", 0, 0, 22676, 60, 0, 0, 0, 1, 0) . pack("V6", 0, 0, 22050, 33074, 0, 0);
        $d .= "smpl" . pack("V", length $s) . $s; substr($d, 4, 4) = pack("V", length($d) - 8);
        open(my $o, ">:raw", $ARGV[1]) or die; print $o $d;' "$d/tone_mono.wav" "$d/loop_smpl.wav"
    # Files that are not sounds, or broken ones.
    printf 'this is not a sound file\n' > "$d/text.ogg"
    printf 'this is not a sound file\n' > "$d/text.mp3"
    : > "$d/empty.wav"
    head -c 4096 /dev/zero | tr '\0' '\377' > "$d/ones.mp3"
    head -c 100 "$d/loop_short.ogg" > "$d/truncated.ogg"
    head -c 44 "$d/tone_mono.wav" > "$d/header_only.wav"
    rm -rf "$t"
}
make_sounds

# ---- movies (tests/src/media/video, bench/VideoBench.cpp)
make_movies() {
    local d="$out/video"
    mkdir -p "$d"
    # Four colours of 3 frames each at 10 fps (1.2 s), with a 440 Hz tone: each stretch of the video is
    # told apart by its colour.
    local colours="" labels="" i=0
    for c in red lime blue white; do
        colours+="color=c=$c:s=64x48:r=10:d=0.3[c$i];"
        labels+="[c$i]"
        i=$((i + 1))
    done
    ffmpeg -v error -y -filter_complex "${colours}${labels}concat=n=4:v=1:a=0[v];sine=frequency=440:duration=1.2[a]" \
        -map "[v]" -map "[a]" -pix_fmt yuv420p -c:v libx264 -g 1 -c:a aac -movflags +faststart "$d/colours.mp4"
    # A 640 x 360 picture at 30 fps for 3 s, for the upload's cost.
    ffmpeg -v error -y -f lavfi -i testsrc=size=640x360:rate=30:duration=3 \
        -pix_fmt yuv420p -c:v libx264 "$d/testsrc_640x360.mp4"
    # Files that are no video, or broken ones.
    printf 'this is not a video file\n' > "$d/text.mp4"
    : > "$d/empty.mp4"
    head -c 1500 "$d/colours.mp4" > "$d/truncated.mp4"
}
make_movies
