#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs them
# under one X server. Memory faults that happen to pass in the normal build fail here. Each test program
# runs in a few shards, each one process for its share of the tests (starting a sanitized program costs
# more than most tests take); a failing shard prints its program's report, which names the failed tests.
# Then ThreadSanitizer runs the video tests, built alone into build-tsan/: libvlc's decoding and event
# threads write into the video sprite while the main thread reads it.
# Both builds compile the libraries in batches (RIMO_UNITY_SOURCES: they are built whole, rarely changed
# file by file) and keep line tables only (-g1: reports still name files and lines, without the locals'
# descriptions that cost a good part of the compile). The address-checking build compiles the test sources
# unoptimised (-O0, the libraries stay at -O1): optimising their instrumented code took three times as long as
# the rest of their compile, and each check still runs. RIMO_CMAKE_ARGS goes to their first configure too.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -O1"
if [ ! -f build-asan/build.ninja ]; then
  # shellcheck disable=SC2086 # several arguments
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRIMO_BUILD_BENCH=OFF \
    -DRIMO_TESTS_PER_PROGRAM=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DRIMO_UNITY_SOURCES=ON -DRIMO_TEST_SOURCE_FLAGS=-O0 \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" ${RIMO_CMAKE_ARGS:-}
elif ! grep -q '^RIMO_TESTS_PER_PROGRAM:BOOL=ON' build-asan/CMakeCache.txt; then
  cmake build-asan -DRIMO_TESTS_PER_PROGRAM=ON # made before the option existed
fi
cmake --build build-asan --target rimo_test_programs
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ALSOFT_LOGLEVEL=0 MESA_SHADER_CACHE_DISABLE=true
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-asan -j"$(nproc)" --output-on-failure --timeout 2400 "$@" # a hang guard only, as in test.sh

tflags="-fsanitize=thread -fno-omit-frame-pointer -O1"
if [ ! -f build-tsan/build.ninja ]; then
  # shellcheck disable=SC2086 # several arguments
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRIMO_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$tflags" -DCMAKE_C_FLAGS="$tflags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DRIMO_UNITY_SOURCES=ON ${RIMO_CMAKE_ARGS:-}
fi
cmake --build build-tsan --target rimo_tests_video
tools/make-test-media.sh build-tsan/test-media
# libvlc itself is not instrumented: what its threads do among themselves is left out.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-libvlc.supp" \
  xvfb-run -a -s "-screen 0 1280x1024x24" ./build-tsan/rimo_tests_video
