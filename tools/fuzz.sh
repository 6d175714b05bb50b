#!/usr/bin/env bash
# Builds the fuzz harnesses of the file readers (tests/fuzz) with clang and libFuzzer into build-fuzz/,
# seeds each from the sample game and the test fixtures, and runs them.
#
#   tools/fuzz.sh [seconds per target] [target...]
#   FUZZ_RUNS=2000000 tools/fuzz.sh 0 [target...]    # each target to two million executions, however long
#
# Targets: ProjectFile ConfigFile SaveFile SaveScene EncipheredFile ImageFile ImageHeader GifFile SoundFile ActionRecords
# AnimationPlayback AnimationFile SpriteStudioFile TextTags MarkupTags FontFile ImageFont PluginRecord KeyRows
# (default: all). FUZZ_JOBS sets the processes per target (default 3). FUZZ_RUNS stops a target after that
# many executions (all its processes together), or at the seconds given, whichever comes first (0 seconds:
# no time limit). FUZZ_SANITIZERS=undefined builds
# into build-fuzz-undefined/ without the address checker, many times faster for the decoders of pictures and
# sounds, which clear large buffers that the checker then marks byte by byte. Crashes, timeouts and inputs that
# use too much memory land in build-fuzz/artifacts/<target>/ (emptied when that target runs again); the grown corpus stays in
# build-fuzz/corpus/<target>/ for the next run. Reproduce one with build-fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-180}"
shift || true
jobs="${FUZZ_JOBS:-3}"
runs="${FUZZ_RUNS:--1}"
all=(ProjectFile ConfigFile SaveFile SaveScene EncipheredFile ImageFile ImageHeader GifFile SoundFile ActionRecords
     AnimationPlayback AnimationFile SpriteStudioFile TextTags MarkupTags FontFile ImageFont
     PluginRecord KeyRows)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

# ---- tools: clang with libFuzzer's runtime, and what makes the seed media
need=()
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-dev)
for tool in sox oggenc vorbiscomment ffmpeg python3; do
    command -v "$tool" >/dev/null || need+=("$tool")
done
if [ ${#need[@]} -gt 0 ]; then
    need=("${need[@]/oggenc/vorbis-tools}")
    need=("${need[@]/vorbiscomment/vorbis-tools}")
    echo "installing: ${need[*]}"
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends $(printf '%s\n' "${need[@]}" | sort -u)
fi
./scripts/install-deps.sh

# ---- build
sanitizers="${FUZZ_SANITIZERS:-address,undefined}"
build="$root/build-fuzz"
[ "$sanitizers" = "address,undefined" ] || build="$root/build-fuzz-${sanitizers//,/-}"
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRIMO_BUILD_FUZZ=ON -DRIMO_BUILD_TESTS=OFF -DRIMO_BUILD_BENCH=OFF -DRIMO_FUZZ_SANITIZERS="$sanitizers"
fi
cmake --build "$build" -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")

# ---- seeds
seeds="$build/seeds"
# The harnesses' scratch files, removed at the end.
export RIMO_FUZZ_TMP
RIMO_FUZZ_TMP="$( [ -d /dev/shm ] && echo /dev/shm || echo /tmp )/rimo-fuzz-$$"
trap 'rm -rf "$RIMO_FUZZ_TMP"' EXIT
make_seeds() {
    local t="$1" d="$seeds/$1" tmp
    rm -rf "$d"
    mkdir -p "$d"
    case "$t" in
    ProjectFile)
        cp examples/sample/data/project.json "$d/sample.json"
        cp tests/fixtures/broken-project/data/*.json "$d/"
        # The sample with one list at a time: small seeds that still reach every reader.
        python3 - "$d" <<'EOF'
import json, sys
project = json.load(open("examples/sample/data/project.json"))
required = ("transitionFlow", "transitionPortalList", "playerCharacter")
for key, value in project.items():
    if key in required:
        continue
    part = {k: project[k] for k in required}
    part[key] = value
    json.dump(part, open(f"{sys.argv[1]}/only-{key}.json", "w"), separators=(",", ":"))
EOF
        ;;
    ActionRecords)
        python3 - "$d" <<'EOF'
import json, sys, glob
lists = ("objCommandList", "linkConditionList", "inputConditionList", "actionList", "actionLinkList",
         "switchVariableConditionList", "switchVariableAssignList")
seen = set()
def keep(value):
    text = json.dumps(value, separators=(",", ":"))
    if text not in seen:
        seen.add(text)
        open(f"{sys.argv[1]}/record-{len(seen)}.json", "w").write(text)
def walk(value, key=None):
    if isinstance(value, dict):
        for k, v in value.items():
            walk(v, k)
    elif isinstance(value, list):
        for element in value:
            if key in lists and isinstance(element, dict):
                keep(element)
            walk(element, key)
project = json.load(open("examples/sample/data/project.json"))
walk(project)
for element in project.get("objectList", []):
    keep(element)
for path in glob.glob("tests/fixtures/**/*.json", recursive=True):
    try:
        walk(json.load(open(path)))
    except ValueError:
        pass
EOF
        ;;
    ImageFile|ImageHeader)
        cp examples/sample/img/*.png tests/fixtures/project-resources/img/*.png "$d/"
        for spec in "small.png:rgba" "gray.png:gray" "gray16.png:gray16be" "rgb48.png:rgb48be" \
                    "palette.png:pal8" "small.jpg:yuvj420p" "small.bmp:bgr24" "small.tga:bgra" \
                    "small.gif:pal8" "small.ppm:rgb24"; do
            ffmpeg -v error -y -f lavfi -i testsrc=size=6x5 -frames:v 1 -pix_fmt "${spec#*:}" \
                "$d/${spec%%:*}" || true
        done
        ffmpeg -v error -y -f lavfi -i testsrc=size=6x5 -frames:v 1 -pix_fmt gray -q:v 2 "$d/gray.jpg" || true
        ;;
    AnimationPlayback)
        python3 - "$d" <<'EOF'
import json, sys
def walk(entries):
    for entry in entries:
        yield entry
        yield from walk(entry.get("children", []))
for i, animation in enumerate(walk(json.load(open("examples/sample/data/project.json"))["animationList"])):
    json.dump(animation, open(f"{sys.argv[1]}/animation-{i}.json", "w"), separators=(",", ":"))
EOF
        ;;
    AnimationFile)
        cp tests/fixtures/project-resources/animations/*.json "$d/"
        ;;
    GifFile)
        cp examples/sample/img/*.gif "$d/"
        python3 tools/make-sample-art.py "$d" && rm -f "$d"/*.png
        ffmpeg -v error -y -f lavfi -i testsrc=size=6x5:rate=5 -frames:v 3 "$d/small.gif" || true
        ;;
    SoundFile)
        tmp="$(mktemp -d)"
        sox -n -r 8000 -c 1 -b 16 "$d/mono.wav" synth 0.05 sine 440
        sox -n -r 8000 -c 2 -e floating-point -b 32 "$d/float.wav" synth 0.05 sine 440
        sox -n -r 8000 -c 3 -b 8 "$d/three.wav" synth 0.02 sine 440
        sox -n -r 8000 -c 1 -b 16 "$d/mono.aiff" synth 0.02 sine 440
        sox -n -r 8000 -c 1 -b 16 "$d/mono.flac" synth 0.02 sine 440
        sox -n -r 8000 -c 2 -b 16 "$tmp/stereo.wav" synth 0.2 sine 440
        oggenc -Q -q 0 -o "$d/loop.ogg" "$tmp/stereo.wav"
        vorbiscomment -w -t LOOPSTART=400 -t LOOPLENGTH=800 "$d/loop.ogg"
        oggenc -Q -q 0 -o "$d/loopend.ogg" "$d/mono.wav"
        vorbiscomment -w -t LOOPSTART=10 -t LOOPEND=300 "$d/loopend.ogg"
        ffmpeg -v error -y -i "$tmp/stereo.wav" -c:a libmp3lame -b:a 32k "$d/short.mp3"
        cp examples/sample/audio/se_*.ogg "$d/"
        # a sampler chunk with a loop
        perl -e 'local $/; open(my $f, "<:raw", $ARGV[0]) or die; my $d = <$f>;
            my $s = pack("V9", 0, 0, 22676, 60, 0, 0, 0, 1, 0) . pack("V6", 0, 0, 100, 300, 0, 0);
            $d .= "smpl" . pack("V", length $s) . $s; substr($d, 4, 4) = pack("V", length($d) - 8);
            open(my $o, ">:raw", $ARGV[1]) or die; print $o $d;' "$d/mono.wav" "$d/smpl.wav"
        rm -rf "$tmp"
        ;;
    esac
    # Seeds kept in the repository: fonts cut down to a few characters with pyftsubset (fonttools), e.g.
    # pyftsubset /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf --text='Ag?' --output-file=dejavu.ttf
    if [ -d "tests/fuzz/seeds/$t" ]; then cp tests/fuzz/seeds/"$t"/* "$d/"; fi
    # Seeds the harness makes itself with the program's own writers (settings, saves, ciphers, texts). Without
    # the leak check: what a harness keeps for all its inputs is no leak, and a report of it made libFuzzer
    # leave an empty "crash-..." file in the working folder.
    ASAN_OPTIONS=detect_leaks=0 RIMO_FUZZ_SEEDS="$d" "$build/fuzz_$t" -runs=0 -detect_leaks=0 -close_fd_mask=3 \
        >/dev/null 2>&1 || true
}

# ---- run
# One line per target run, kept across runs.
summary="$build/summary.txt"
for t in "${targets[@]}"; do
    make_seeds "$t"
    corpus="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    logs="$build/logs/$t"
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts" "$logs"
    log="$logs/run.log"
    # Inputs no longer than their formats need: headers, one sound or picture of a few frames, a save.
    case "$t" in
    ImageHeader) max_len=4096 ;;
    # a message window's block: a few lines of tags and characters
    MarkupTags) max_len=512 ;;
    # a font of a few glyphs
    FontFile) max_len=16384 ;;
    SoundFile|GifFile|ImageFile) max_len=16384 ;;
    # the sample game's saves (some 22 KB) whole
    SaveFile) max_len=32768 ;;
    ProjectFile) max_len=32768 ;;
    *) max_len=0 ;;
    esac
    # The entropic schedule keeps counts for every feature an input reaches, which costs more than running
    # the input in harnesses that build a project or run a frame (tens of thousands of features an input):
    # two to five times the executions a second without it. The decoders of pictures and sounds reach few
    # features an input and keep it.
    case "$t" in
    SoundFile|GifFile|ImageFile|ImageHeader) entropic=1 ;;
    *) entropic=0 ;;
    esac
    echo "== $t: ${seconds}s on $jobs processes${FUZZ_RUNS:+, to $runs executions}"
    started=$SECONDS
    # Fork mode goes on past a crash, so one run collects every fault it finds. Leak checks are off (the
    # harnesses keep a project or a scene between inputs, and libFuzzer runs every input whose allocations
    # don't balance a second time to look for a leak); ASan fills no new memory and keeps a small quarantine,
    # which makes the harnesses two to three times as fast.
    ASAN_OPTIONS=detect_leaks=0:max_malloc_fill_size=0:quarantine_size_mb=8 \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/fuzz/ubsan.supp" \
        "$build/fuzz_$t" "$corpus" "$seeds/$t" -detect_leaks=0 \
        -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -runs="$runs" \
        -close_fd_mask=3 -timeout=10 -rss_limit_mb=3072 -max_len="$max_len" -entropic="$entropic" \
        -artifact_prefix="$artifacts/" >"$log" 2>&1 || true
    execs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    found=$(find "$artifacts" -type f | wc -l)
    took=$((SECONDS - started))
    echo "$(date -u +%FT%TZ) $t: ${took}s on $jobs processes, ${execs:-0} executions ($(( ${execs:-0} / (took > 0 ? took : 1) ))/s), $found artifacts" |
        tee -a "$summary"
done
