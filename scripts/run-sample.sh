#!/usr/bin/env bash
# Builds the player and runs a game: the sample by default. Without a display, runs it under Xvfb.
# Usage: scripts/run-sample.sh [-j JOBS] [GAME_FOLDER]
#   -j JOBS      build with at most JOBS jobs at once (by default as many as the build tool chooses)
#   GAME_FOLDER  the game's folder, the one that holds "data/project.json" (by default examples/sample);
#                a relative folder is taken from where the script is started
set -euo pipefail
usage() { echo "usage: $0 [-j JOBS] [GAME_FOLDER]" >&2; exit 2; }
jobs=()
while getopts "j:h" opt; do
  case "$opt" in
    j) [[ "$OPTARG" =~ ^[1-9][0-9]*$ ]] || { echo "$0: -j takes a number of jobs, not \"$OPTARG\"" >&2; exit 2; }
       jobs=(-j "$OPTARG") ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -le 1 ] || usage
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$root/examples/sample}"
game="$(cd "$folder" 2>/dev/null && pwd)/data/project.json" || { echo "$0: no folder \"$folder\"" >&2; exit 1; }
[ -f "$game" ] || { echo "$0: \"$folder\" holds no data/project.json" >&2; exit 1; }
cd "$root"
./scripts/build.sh "${jobs[@]}" --target rimo-player
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/rimo-player "$game"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/rimo-player "$game"
fi
