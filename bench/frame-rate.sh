#!/usr/bin/env bash
# Frames a second of one of the sample's stages (STAGE 1, the default, or 2) in its doubled window
# (1280 x 720) under Xvfb, against a plain GLFW program drawing the same window (bench_GlfwBaseline), run
# alternately so that both meet the same load.
# Each run lasts SECONDS (default 12); the buffer swaps are counted by the swap counter preloaded into the
# program (build/swap-counter.so), one count a second, and the first 2 seconds (start-up) are left out.
# Prints each run's mean and lowest second and, first, the machine's load.
# Usage: bench/frame-rate.sh [SECONDS] [ROUNDS (default 3)] [STAGE (default 1)]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-12}
rounds=${2:-3}
stage=${3:-1}
case "$stage" in
  1) screen=2 ;;   # the flow's screen of stage 1
  2) screen=600 ;; # and of stage 2
  *) echo "no stage $stage: 1 or 2" >&2; exit 1 ;;
esac
for f in build/swap-counter.so build/bench_GlfwBaseline build/rimo-player; do
  [ -e "$f" ] || { echo "$f is missing: cmake --build build --target rimo_benchmarks rimo-player" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A copy of the sample that starts at the stage (its start link leads to the stage's screen, not the title).
cp -r examples/sample "$work/game"
python3 - "$work/game/data/project.json" "$screen" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    project = json.load(f)
for link in project["transitionFlow"]["flowLinkList"]:
    if link["screenIdPair"][0] == 1:
        link["screenIdPair"][1] = int(sys.argv[2])
with open(path, "w") as f:
    json.dump(project, f)
PY
# The mean and the lowest of the per-second counts after the first 2.
rate() {
  grep '^swap-counter:' "$1" | awk 'NR > 2 { n++; s += $2; if (min == "" || $2 < min) min = $2 }
    END { if (n) printf "%6.1f %6d\n", s / n, min; else print "     -      -" }'
}
export ALSOFT_LOGLEVEL=0
echo "stage $stage, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %-10s %6s %6s\n' round program mean lowest
for r in $(seq 1 "$rounds"); do
  xvfb-run -a -s "-screen 0 1600x1200x24" env LD_PRELOAD="$PWD/build/swap-counter.so" \
    build/bench_GlfwBaseline "$seconds" 2>"$work/baseline.log" >/dev/null || true
  printf '%-6s %-10s %s\n' "$r" baseline "$(rate "$work/baseline.log")"
  xvfb-run -a -s "-screen 0 1600x1200x24" env LD_PRELOAD="$PWD/build/swap-counter.so" \
    timeout -s INT "$seconds" build/rimo-player "$work/game/data/project.json" 2>"$work/player.log" >/dev/null || true
  printf '%-6s %-10s %s\n' "$r" player "$(rate "$work/player.log")"
done
