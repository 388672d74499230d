#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize: the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/. With
# --no-sound: the game built without ALSA (silent, the same timing), in
# build-nosound/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web
dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  args=(-DCMAKE_BUILD_TYPE=Debug -DVORSKALA_SANITIZE=address,undefined -DVORSKALA_BENCH=OFF)
elif [ "${1:-}" = "--no-sound" ]; then
  dir=build-nosound
  args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORSKALA_SOUND=OFF)
elif [ -n "${1:-}" ]; then
  echo "usage: scripts/test.sh [--sanitize | --no-sound]" >&2
  exit 2
fi
[ -n "${CI:-}" ] && args+=(-DVORSKALA_WERROR=ON)
# setup.sh has installed what the browser and package tests need.
args+=(-DVORSKALA_BROWSER_TESTS=ON -DVORSKALA_PACKAGE_TESTS=ON)
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
