#!/usr/bin/env bash
# Builds what the tests need (the benchmarks too, so that one that no longer builds is noticed) and runs the
# whole test suite under one X server.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --target rimo_test_programs
export ALSOFT_LOGLEVEL=0 MESA_SHADER_CACHE_DISABLE=true
# An X server of its own, whose display number the server picks itself and writes when it is ready, so that
# test runs and other programs starting an X server at the same moment never end up sharing one. -noreset: it
# stays as it is when its last client leaves, between one test and the next.
display_file="$(mktemp)"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 300); do
  grep -q . "$display_file" && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb could not start" >&2; exit 1; }
  sleep 0.1
done
grep -q . "$display_file" || { echo "Xvfb did not answer in 30 s" >&2; exit 1; }
# The timeout only catches a hang: a shard of a few hundred tests took over 300 s while a second build ran
# beside it (load 30 on eight cores), and a busy machine must not fail the suite.
DISPLAY=":$(head -1 "$display_file")" ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 1500 "$@"
