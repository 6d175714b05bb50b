#!/usr/bin/env bash
# Makes the media files the tests use (sounds, images, movies) into the folder given.
set -euo pipefail
out="${1:?usage: make-test-media.sh <folder>}"
mkdir -p "$out"
