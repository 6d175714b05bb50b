#!/usr/bin/env bash
# Builds what the tests need (the benchmarks too, so that one that no longer builds is noticed) and runs the
# whole test suite under one X server.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh --target rimo_test_programs
export ALSOFT_LOGLEVEL=0 MESA_SHADER_CACHE_DISABLE=true
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build -j"$(nproc)" --output-on-failure --timeout 300 "$@"
