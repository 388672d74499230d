#!/usr/bin/env bash
# Builds everything and runs every test. With --sanitize: the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/. With
# --no-sound: the game built without ALSA (silent, the same timing), in
# build-nosound/. With --clang: the game and its tests built with clang, in
# build-clang/ (the browser and package tests, which do not depend on the
# compiler, are left to the default build).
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
elif [ "${1:-}" = "--clang" ]; then
  dir=build-clang
  args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
elif [ -n "${1:-}" ]; then
  echo "usage: scripts/test.sh [--sanitize | --no-sound | --clang]" >&2
  exit 2
fi
[ -n "${CI:-}" ] && args+=(-DVORSKALA_WERROR=ON)
# setup.sh has installed what the browser and package tests need.
[ "$dir" != build-clang ] && args+=(-DVORSKALA_BROWSER_TESTS=ON -DVORSKALA_PACKAGE_TESTS=ON)
cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
