#!/usr/bin/env bash
# Instructions per frame of the typical scene under callgrind, for each walker count given (default
# 100 300 1000 3000): bench_SceneFrame's instruction-count mode, each frame's step dumped alone.
# Prints per count: the objects, the median and worst frame, the worst/median ratio, the median per
# object and the behaviour fingerprint (equal fingerprints: the objects went the same way).
# Usage: bench/callgrind-frames.sh [-d] [-f FRAMES] [-x PROGRAM] [COUNT...] (PROGRAM: a bench_SceneFrame in
# the build tree, by default build/bench_SceneFrame; a copy kept there measures a baseline). -d: the frames
# drawn in a window magnified twice, under xvfb-run; the main thread's instructions only.
set -euo pipefail
frames=20
drawn=
program="$(dirname "$0")/../build/bench_SceneFrame"
while getopts "df:x:" opt; do
  case "$opt" in
    d) drawn=drawn ;;
    f) frames="$OPTARG" ;;
    x) program="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100 300 1000 3000)
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
printf '%-8s %-8s %-8s %14s %14s %8s %12s  %s\n' walkers objects turns median_instr worst_instr worst/med per_object fingerprint
for n in "${counts[@]}"; do
  rm -f "$out"/cg.*
  if [ -n "$drawn" ]; then
    info=$(LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1600x1200x24" valgrind --tool=callgrind \
           --instr-atstart=no --collect-atstart=no --separate-threads=yes --callgrind-out-file="$out/cg.%p" \
           "$program" --instructions "$frames" "$n" drawn 2>"$out/log")
    # The main thread's dumps only (thread 1).
    find "$out" -name 'cg.*' ! -name '*-01' -delete
  else
    info=$(valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
           "$program" --instructions "$frames" "$n" 2>"$out/log")
  fi
  objects=$(sed -n 's/^objects \([0-9]*\).*/\1/p' <<<"$info")
  turns=$(sed -n 's/.* turns \([0-9]*\).*/\1/p' <<<"$info")
  digest=$(sed -n 's/.* fingerprint \([0-9a-f]*\).*/\1/p' <<<"$info")
  # One dump per frame ("frame N"); the last dump (at exit) collects nothing and is left out.
  grep -l '^desc: Trigger: Client Request: frame' "$out"/cg.* | xargs grep -h '^totals:' |
    awk '{print $2}' | sort -n >"$out/frames"
  awk -v n="$n" -v objects="$objects" -v turns="$turns" -v digest="${digest:--}" '
    { v[NR] = $1 }
    END {
      med = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%-8s %-8s %-8s %14.0f %14.0f %8.2f %12.0f  %s\n", n, objects, turns, med, v[NR], v[NR] / med, med / objects, digest
    }' "$out/frames"
done
