#!/usr/bin/env bash
# Instructions per frame of a scene bench under callgrind: the bench's instruction-count mode
# (`bench_BENCH --instructions FRAMES CASE [drawn]`), each frame's step dumped alone, one process per case.
# Usage: bench/callgrind-frames.sh [-d] [-f FRAMES] [-x PROGRAM] BENCH [CASE...]
#   BENCH     SceneFrame: the typical scene; the cases are walker counts (default 100 300 1000 3000).
#             BusyScene: the busy scene against the typical scene it is made from (cases plain busy).
#             SaveLimit: a layer filled to its object limit by a load of 5,000 full object records against the
#             typical scene made with as many walkers (cases walkers save mixed; not drawn).
#   -d        the frames drawn in a window magnified twice, under xvfb-run; the main thread's instructions only.
#   -f        frames measured (default 20 for SceneFrame, 10 for the others).
#   -x        the program (by default build/bench_BENCH; a copy kept in the build tree measures a baseline).
# Prints per case: the objects, the median and worst frame, the worst/median ratio, the median per object,
# the median against the first case's (ratio and difference) and the behaviour fingerprint when the bench
# gives one (equal fingerprints: the objects went the same way).
set -euo pipefail
usage() { sed -n 's/^# Usage: /usage: /p' "$0" >&2; exit 2; }
frames=
drawn=
program=
while getopts "df:x:" opt; do
  case "$opt" in
    d) drawn=drawn ;;
    f) frames="$OPTARG" ;;
    x) program="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
bench="$1"
shift
cases=("$@")
case "$bench" in
  SceneFrame) default_cases=(100 300 1000 3000); default_frames=20 ;;
  BusyScene) default_cases=(plain busy); default_frames=10 ;;
  SaveLimit) default_cases=(walkers save mixed); default_frames=10
             [ -z "$drawn" ] || { echo "$0: SaveLimit is not drawn" >&2; exit 2; } ;;
  *) echo "$0: no bench \"$bench\" (SceneFrame, BusyScene or SaveLimit)" >&2; exit 2 ;;
esac
[ ${#cases[@]} -gt 0 ] || cases=("${default_cases[@]}")
frames="${frames:-$default_frames}"
program="${program:-$(dirname "$0")/../build/bench_$bench}"
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
printf '%-8s %-8s %14s %14s %8s %12s %8s %14s  %s\n' case objects median_instr worst_instr worst/med per_object \
  vs_first minus_first fingerprint
first=
for c in "${cases[@]}"; do
  rm -f "$out"/cg.*
  if [ -n "$drawn" ]; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1200x24" valgrind --tool=callgrind \
      --instr-atstart=no --collect-atstart=no --separate-threads=yes --callgrind-out-file="$out/cg.%p" \
      "$program" --instructions "$frames" "$c" drawn >"$out/info" 2>"$out/log"
    # The main thread's dumps only (thread 1).
    find "$out" -name 'cg.*' ! -name '*-01' -delete
  else
    valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
      "$program" --instructions "$frames" "$c" >"$out/info" 2>"$out/log"
  fi
  objects=$(sed -n 's/^objects \([0-9]*\).*/\1/p' "$out/info")
  digest=$(sed -n 's/.* fingerprint \([0-9a-f]*\).*/\1/p' "$out/info")
  # One dump per frame ("frame N"); the last dump (at exit) collects nothing and is left out.
  grep -l '^desc: Trigger: Client Request: frame' "$out"/cg.* | xargs grep -h '^totals:' |
    awk '{print $2}' | sort -n >"$out/frames"
  median=$(awk '{ v[NR] = $1 } END { printf "%.0f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }' \
           "$out/frames")
  first="${first:-$median}"
  awk -v c="$c" -v objects="${objects:-0}" -v med="$median" -v first="$first" -v digest="${digest:--}" '
    { v[NR] = $1 }
    END {
      printf "%-8s %-8s %14.0f %14.0f %8.2f %12.0f %8.2f %14.0f  %s\n", c, objects, med, v[NR], v[NR] / med,
             (objects > 0 ? med / objects : 0), med / first, med - first, digest
    }' "$out/frames"
done
