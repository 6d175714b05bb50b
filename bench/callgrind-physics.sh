#!/usr/bin/env bash
# Instructions of the sample's stage 2 stepped as the scene steps it (the game manager's physics update)
# against a native copy of the same space stepped by the native library alone with the game's rules
# (bench_physics_step's BM_Stage2SceneStep and BM_Stage2NativeCopy), under callgrind, each case in its own
# process, only the steps counted. Prints each count, the ratio and the scene's behaviour fingerprint; fails
# when a case fails, e.g. when the copy did not solve the scene's contacts step for step.
# Usage: bench/callgrind-physics.sh [-x PROGRAM] [-k DIR]
# (PROGRAM: a bench_physics_step, by default build/bench_physics_step; DIR keeps the callgrind files).
set -euo pipefail
program="$(dirname "$0")/../build/bench_physics_step"
keep=""
while getopts "x:k:" opt; do
  case "$opt" in
    x) program="$OPTARG" ;;
    k) keep="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
out="${keep:-$(mktemp -d)}"
mkdir -p "$out"
[ -n "$keep" ] || trap 'rm -rf "$out"' EXIT
declare -A count
for case in SceneStep:'*stepScene(GameManager*)*' NativeCopy:'*NativeCopy::step(float)*'; do
  name="${case%%:*}"
  valgrind --tool=callgrind --toggle-collect="${case#*:}" --callgrind-out-file="$out/cg.$name" \
    "$program" --benchmark_filter="BM_Stage2$name\$|BM_Stage2$name/" >"$out/out.$name" 2>"$out/log.$name"
  grep "BM_Stage2$name" "$out/out.$name" | sed 's/^/  /'
  if grep -q "ERROR OCCURRED" "$out/out.$name"; then
    echo "BM_Stage2$name failed" >&2
    exit 1
  fi
  grep -h "fingerprint" "$out/log.$name" | sed 's/^/  /' || true
  count[$name]=$(grep -h '^totals:' "$out/cg.$name" | awk '{print $2}')
done
awk -v s="${count[SceneStep]}" -v n="${count[NativeCopy]}" 'BEGIN {
  printf "scene step   %14.0f instructions %6.3fx the native copy\n", s, s / n
  printf "native copy  %14.0f instructions\n", n }'
