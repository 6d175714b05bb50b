#!/usr/bin/env bash
# Builds the player and runs the sample game. Without a display, runs it under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --target rimo-player
game="$PWD/examples/sample/data/project.json"
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/rimo-player "$game" "$@"
else
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/rimo-player "$game" "$@"
fi
