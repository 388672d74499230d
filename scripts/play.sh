#!/usr/bin/env bash
# Builds the game and starts it in this terminal. Installs only what building
# and playing need (scripts/setup.sh --play).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --play
generator=()
# A new build folder with Ninja where there is one (setup.sh installs it on
# Debian), else CMake's default; one made before keeps its own.
[ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null && generator=(-G Ninja)
echo "play: configuring the build in build/" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
# A game built without sound says why.
grep -i 'silent' "$log" >&2 || true
echo "play: building the game" >&2
cmake --build build --target vorskala
echo "play: starting the game" >&2
rm -f "$log"
exec build/vorskala
