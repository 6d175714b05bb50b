#!/usr/bin/env bash
# Plays a game (the sample by default) under an Xvfb of its own for a while, pressing random keys, and
# writes the player's resident memory once a minute: growth that a short run hides shows here.
#
#   tools/soak.sh [minutes] [log file] [project.json]
#
# The log gets one line per minute, "minute N: RSS_MB MB" (resident set of the player, in MiB); the run
# ends early, saying so, when the player exits. Needs Xvfb and xdotool; build the player first
# (./scripts/build.sh --target rimo-player).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-20}"
log="${2:-build/soak.log}"
game="${3:-$PWD/examples/sample/data/project.json}"
player="$PWD/build/rimo-player"
[ -x "$player" ] || { echo "no $player: build it first" >&2; exit 1; }
command -v xdotool >/dev/null && command -v Xvfb >/dev/null || { echo "needs Xvfb and xdotool" >&2; exit 1; }

# A display number nobody uses.
number=90
while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do number=$((number + 1)); done
export DISPLAY=":$number"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 2
# Its own save folder, so the soak's saves touch nothing else.
XDG_DATA_HOME="$work" "$player" "$game" >"$work/player.out" 2>&1 &
pid=$!
sleep 3
window="$(xdotool search --pid "$pid" 2>/dev/null | head -1 || true)"
[ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null || true

rss() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status" 2>/dev/null; }
keys=(Left Right Up Down z x c a s Return space)
: >"$log"
echo "soak of $game for $minutes minutes, player pid $pid, start: $(rss) MB" | tee -a "$log"
start=$(date +%s)
next=60
while :; do
    now=$(($(date +%s) - start))
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the player exited after $now s" | tee -a "$log"
        tail -5 "$work/player.out" | tee -a "$log"
        exit 1
    fi
    if [ "$now" -ge "$next" ]; then
        echo "minute $((next / 60)): $(rss) MB" | tee -a "$log"
        [ "$next" -ge $((minutes * 60)) ] && break
        next=$((next + 60))
    fi
    key=${keys[RANDOM % ${#keys[@]}]}
    xdotool keydown "$key" 2>/dev/null || true
    sleep "0.$((RANDOM % 4))$((RANDOM % 10))"
    xdotool keyup "$key" 2>/dev/null || true
done
