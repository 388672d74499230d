#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, if missing.
# With --play, only what building and playing the game need. With --web,
# also what the browser edition's build and tests need (a compiler to
# WebAssembly, a browser, node and the page's npm packages).
set -euo pipefail
mode=test
case "${1:-}" in
  --play) mode=play ;;
  --web) mode=web ;;
  "") ;;
  *) echo "usage: scripts/setup.sh [--play | --web]" >&2; exit 2 ;;
esac

# The game: a C++20 compiler, CMake and Ninja, the ALSA and terminfo
# libraries' development files and pkg-config, which finds them.
packages=(build-essential cmake ninja-build pkg-config libasound2-dev libncurses-dev)
# The tests: their libraries, tmux for the end-to-end tests, clang for the
# fuzzers and the clang build, valgrind, a UTF-8 locale, the package tools.
[ "$mode" != play ] && packages+=(libgtest-dev libbenchmark-dev alsa-utils tmux screen clang libclang-rt-dev valgrind locales
                                  dpkg-dev fakeroot lintian debhelper librsvg2-bin appstream)
# The hosting kit's checks and its load benchmark: sshd and haproxy check
# their configurations and run only in folders of the tests' own, strace
# counts system calls, asyncssh and pyte drive and read the benchmark's games.
[ "$mode" != play ] && packages+=(openssh-server openssh-client haproxy strace python3-asyncssh python3-pyte)
# Their system services are not the tests' business: installed here, they are
# neither started nor left enabled (package:unit).
daemons=(openssh-server:ssh haproxy:haproxy)
# The browsers: Chromium, Firefox ESR, and WebKitGTK's MiniBrowser with its
# WebDriver on an X server of its own; brotli for the site's copies.
[ "$mode" = web ] && packages+=(emscripten node-acorn chromium nodejs firefox-esr webkit2gtk-driver xvfb xauth brotli)

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  # Not Debian: what the build needs, by name, for this system's own packages.
  # Where a compiler and CMake are there already, the build goes on with what
  # it finds (and says what it leaves out); the tests that lack a tool skip.
  if command -v cmake >/dev/null && { command -v c++ >/dev/null || command -v clang++ >/dev/null; }; then
    echo "setup: no apt-get here to check packages with; building with the compiler and CMake found" >&2
    exit 0
  fi
  {
    echo "setup: no apt-get here, so nothing is installed. Install with this system's package manager:"
    echo "  a C++20 compiler (GCC 12 or clang 14, or later), CMake 3.20 or later, pkg-config, and the development"
    echo "  files of ALSA (for sound; without them the game is silent) and of ncurses or terminfo;"
    echo "  then build as README.md says under Installing, Elsewhere:"
    echo "  cmake -S . -B build && cmake --build build && build/vorskala"
  } >&2
  exit 1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs and as a package of its own with Debian's.
[ "$mode" = web ] && ! command -v npm >/dev/null && missing+=(npm)
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: please install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  services=()
  for d in "${daemons[@]}"; do
    [[ " ${missing[*]} " == *" ${d%%:*} "* ]] && services+=("${d#*:}")
  done
  # Debian's way to install a daemon without starting it: a policy-rc.d that
  # refuses, for the time of the installation (unless the machine has one).
  policy=/usr/sbin/policy-rc.d
  if ((${#services[@]})) && [ ! -e "$policy" ]; then
    trap '$sudo rm -f "$policy"' EXIT
    printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
    $sudo chmod 755 "$policy"
  fi
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
  if ((${#services[@]})); then
    [ -d /run/systemd/system ] && $sudo systemctl disable --now --quiet "${services[@]}" 2>/dev/null || true
    echo "setup: the system services of ${services[*]} are left stopped and disabled; the tests run their own" >&2
  fi
fi

# The browser edition's page and tests: the npm packages pinned in web/package-lock.json.
[ "$mode" = web ] || exit 0
dir="$(dirname "$0")/../web"
if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.package-lock.json.ci" 2>/dev/null; then
  echo "setup: installing the page's npm packages" >&2
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$dir/package-lock.json" "$dir/node_modules/.package-lock.json.ci"
fi
