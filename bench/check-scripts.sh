#!/usr/bin/env bash
# Runs every bench script once, briefly, with mawk (Debian's default awk) as awk, and fails unless each
# exits cleanly and prints its figures in full: a script that works with another awk only, or whose awk
# program is read differently by mawk, fails here. The figures' values are not judged (frame-rate.sh's may
# be "-" on a machine too busy to count). Needs the benchmarks and the player built in build/, valgrind and
# xvfb-run. Usage: bench/check-scripts.sh
set -euo pipefail
cd "$(dirname "$0")/.."
mawk="$(command -v mawk)" || { echo "mawk is needed (apt-get install mawk)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$mawk" "$work/bin/awk"
export PATH="$work/bin:$PATH"
[ "$(command -v awk)" = "$work/bin/awk" ] || { echo "awk is not mawk here" >&2; exit 1; }

failed=0
# check LINES PATTERN SCRIPT [ARGUMENT...]: the script must succeed and print LINES lines that match the
# extended regular expression PATTERN.
check() {
  local lines="$1" pattern="$2"
  shift 2
  local name="$*"
  echo "== $name"
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAILED: $name exited with $status" >&2
    cat "$work/out" "$work/err" >&2
    failed=1
    return
  fi
  cat "$work/out"
  local found
  found=$(grep -cE "$pattern" "$work/out" || true)
  if [ "$found" -ne "$lines" ]; then
    echo "FAILED: $name printed $found of its $lines figure lines (/$pattern/)" >&2
    cat "$work/err" >&2
    failed=1
  fi
}

count='[1-9][0-9]*'
ratio='[0-9]+\.[0-9]+'
check 2 "^(100|300) +[0-9]+ +$count +$count +$ratio +[0-9]+ +$ratio +-?[0-9]+  [0-9a-f]+\$" \
  bench/callgrind-frames.sh -f 2 SceneFrame 100 300
check 4 "^(inplace|plain|reader|load) +$count instructions +${ratio}x the plain parse in place\$" \
  bench/callgrind-load.sh 50
check 2 "^(scene step +$count instructions +${ratio}x the native copy|native copy +$count instructions)\$" \
  bench/callgrind-physics.sh
check 2 "^1 +(baseline|player) +([0-9]+\.[0-9] +[0-9]+|- +-)\$" bench/frame-rate.sh 4 1
[ "$failed" -eq 0 ] || { echo "a bench script failed with mawk" >&2; exit 1; }
echo "every bench script ran with mawk"
