#!/usr/bin/env bash
# Instructions of the sample's stage 2 stepped as the scene steps it (the game manager's physics update)
# against a plain native copy of the same space stepped alike, under callgrind, each case in its own
# process (bench_physics_step's BM_Stage2SceneStep and BM_Stage2NativeCopy; the two frames that settle
# the stage are counted in both), and the copy integrated by the game's velocity rules
# (BM_Stage2NativeCopyVelocityRules). Prints each count, the ratios, and the scene's behaviour fingerprint.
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
for case in SceneStep:'GameManager::updatePhysics(float)' NativeCopy:cpSpaceStep NativeCopyVelocityRules:cpSpaceStep; do
  name="${case%%:*}"
  valgrind --tool=callgrind --toggle-collect="${case#*:}" --callgrind-out-file="$out/cg.$name" \
    "$program" --benchmark_filter="BM_Stage2$name\$|BM_Stage2$name/" >"$out/out.$name" 2>"$out/log.$name"
  grep "BM_Stage2$name" "$out/out.$name" | sed 's/^/  /'
  grep -h "fingerprint" "$out/log.$name" | sed 's/^/  /' || true
  count[$name]=$(grep -h '^totals:' "$out/cg.$name" | awk '{print $2}')
done
awk -v s="${count[SceneStep]}" -v n="${count[NativeCopy]}" -v r="${count[NativeCopyVelocityRules]}" 'BEGIN {
  printf "scene step                        %14.0f instructions %6.3fx the native copy\n", s, s / n
  printf "native copy                       %14.0f instructions\n", n
  printf "native copy, game velocity rules  %14.0f instructions %6.3fx the native copy\n", r, r / n }'
