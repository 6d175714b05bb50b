#!/usr/bin/env bash
# Instructions of one project load against one plain parse in place of the same generated project (the
# baseline: a copy of the text parsed inside the copy, as the loader parses the text it has read), under
# callgrind: bench_ProjectLoad's instruction-count mode, each case in its own process. Prints each case's
# count and its ratio to the parse in place's. Usage: bench/callgrind-load.sh [-x PROGRAM] [-k DIR] [SCALE]
# (PROGRAM: a bench_ProjectLoad, by default build/bench_ProjectLoad; DIR keeps the callgrind files for
# callgrind_annotate).
set -euo pipefail
program="$(dirname "$0")/../build/bench_ProjectLoad"
keep=""
while getopts "x:k:" opt; do
  case "$opt" in
    x) program="$OPTARG" ;;
    k) keep="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
scale="${1:-2000}"
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="${keep:-$(mktemp -d)}"
mkdir -p "$out"
[ -n "$keep" ] || trap 'rm -rf "$out"' EXIT
declare -A count
for which in inplace plain reader load; do
  rm -f "$out/cg.$which".*
  valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no \
    --callgrind-out-file="$out/cg.$which.%p" "$program" --instructions "$which" "$scale" 2>"$out/log.$which" \
    | sed 's/^/  /'
  file=$(grep -l "^desc: Trigger: Client Request: $which" "$out/cg.$which".*)
  count[$which]=$(grep -h '^totals:' "$file" | awk '{print $2}')
done
for which in inplace plain reader load; do
  awk -v w="$which" -v c="${count[$which]}" -v p="${count[inplace]}" \
    'BEGIN { printf "%-7s %14.0f instructions %6.2fx the plain parse in place\n", w, c, c / p }'
done
