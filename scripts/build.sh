#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/. RIMO_CMAKE_ARGS (e.g.
# "-DRIMO_UNITY_SOURCES=ON") goes to the first configure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
if [ ! -f build/build.ninja ]; then
  # shellcheck disable=SC2086 # several arguments
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release ${RIMO_CMAKE_ARGS:-}
fi
cmake --build build "$@"
