#!/usr/bin/env bash
# Instructions per frame of the busy scene against the typical scene it is made from, under callgrind:
# bench_BusyScene's instruction-count mode, each frame's step dumped alone. Prints the median frame of each
# and the difference. -d: drawn in a window magnified twice under xvfb-run, the main thread only.
# Usage: bench/callgrind-busy.sh [-d] [-f FRAMES] [-x PROGRAM] (PROGRAM: a bench_BusyScene in the build tree,
# by default build/bench_BusyScene; a copy kept there measures a baseline).
set -euo pipefail
frames=10
drawn=
program="$(dirname "$0")/../build/bench_BusyScene"
while getopts "df:x:" opt; do
  case "$opt" in
    d) drawn=drawn ;;
    f) frames="$OPTARG" ;;
    x) program="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
median() {
  grep -l '^desc: Trigger: Client Request: frame' "$out"/cg.* | xargs grep -h '^totals:' | awk '{print $2}' |
    sort -n | awk '{ v[NR] = $1 } END { printf "%.0f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
declare -A result
for kind in plain busy; do
  rm -f "$out"/cg.*
  if [ -n "$drawn" ]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
      --separate-threads=yes --callgrind-out-file="$out/cg.%p" "$program" --instructions "$frames" "$kind" drawn \
      >"$out/info" 2>"$out/log"
    find "$out" -name 'cg.*' ! -name '*-01' -delete
  else
    valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
      "$program" --instructions "$frames" "$kind" >"$out/info" 2>"$out/log"
  fi
  result[$kind]=$(median)
  printf '%-6s %14s  %s\n' "$kind" "${result[$kind]}" "$(cat "$out/info")"
done
printf 'busy - plain: %s instructions a frame\n' $((result[busy] - result[plain]))
