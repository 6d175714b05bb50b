#!/usr/bin/env bash
# Plays many random save-and-load games (tests/src/app/SaveLoadGamesTest.cpp), side by side, and prints the
# seed of every game that broke a check, with what broke.
#
#   tools/load-games.sh [games] [first seed] [processes]      # defaults: 1000 games from seed 1, nproc processes
#
# Needs build/rimo_tests_unit. Each process plays its own range of seeds; its whole output is kept in
# build/load-games/<first seed of the range>.log. Exits 1 when any game broke a check, 0 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
games="${1:-1000}"
first="${2:-1}"
jobs="${3:-$(nproc)}"
program=build/rimo_tests_unit
if [ ! -x "$program" ]; then
  echo "load-games: $program is missing; build it with ./scripts/build.sh --target rimo_tests_unit" >&2
  exit 2
fi
case "$games$first$jobs" in
  *[!0-9]*) echo "load-games: games, first seed and processes are whole numbers" >&2; exit 2 ;;
esac
[ "$jobs" -ge 1 ] || jobs=1
out=build/load-games
rm -rf "$out"
mkdir -p "$out"
# A copy of the program beside it (it finds its fixtures from its folder), so that a build meanwhile leaves
# the run as it began.
cp "$program" "$program.load-games"
program="$program.load-games"
share=$(( (games + jobs - 1) / jobs ))
pids=()
for (( start = first; start < first + games; start += share )); do
  count=$(( first + games - start < share ? first + games - start : share ))
  RIMO_LOAD_GAMES="$count" RIMO_LOAD_SEED_FROM="$start" DISPLAY='' \
    "$program" --gtest_filter='SaveLoadGames.EveryLoadOfARandomGameKeepsWhatTheSaveHeld' >"$out/$start.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
# One line per broken check: "seed N: the load: the check: what".
broken=$(cat "$out"/*.log | grep -E '^seed [0-9]+: ' | sort -t' ' -k2,2n -s || true)
if [ -n "$broken" ]; then
  echo "$broken"
  seeds=$(echo "$broken" | awk '{print $2}' | tr -d ':' | sort -nu | tr '\n' ' ')
  echo "load-games: $(echo "$seeds" | wc -w) of $games games broke a check; seeds: $seeds"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "load-games: a process failed without a broken check; see $out/" >&2
  exit 1
fi
echo "load-games: $games games from seed $first, no check broke"
