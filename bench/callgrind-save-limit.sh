#!/usr/bin/env bash
# Instructions per frame of a layer filled to its object limit by a load of 5,000 full object records,
# against the typical scene made with as many walkers, under callgrind: bench_SaveLimit's instruction-count
# mode, each frame's step dumped alone. Prints the median frame of each, per object, and the ratio.
# Usage: bench/callgrind-save-limit.sh [-f FRAMES] [-x PROGRAM] (PROGRAM: a bench_SaveLimit in the build tree,
# by default build/bench_SaveLimit; a copy kept there measures a baseline).
set -euo pipefail
frames=10
program="$(dirname "$0")/../build/bench_SaveLimit"
while getopts "f:x:" opt; do
  case "$opt" in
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
declare -A result objects
printf '%-8s %8s %14s %12s\n' scene objects median_instr per_object
for kind in walkers save mixed; do
  rm -f "$out"/cg.*
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out/cg.%p" \
    "$program" --instructions "$frames" "$kind" >"$out/info" 2>"$out/log"
  result[$kind]=$(median)
  objects[$kind]=$(sed -n 's/^objects \([0-9]*\).*/\1/p' "$out/info")
  printf '%-8s %8s %14s %12s\n' "$kind" "${objects[$kind]}" "${result[$kind]}" $((result[$kind] / objects[$kind]))
done
awk -v s="${result[save]}" -v m="${result[mixed]}" -v w="${result[walkers]}" \
  'BEGIN { printf "save / walkers: %.2f  mixed / walkers: %.2f\n", s / w, m / w }'
