#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, if missing.
# With --web, also what the browser edition's build and tests need (a
# compiler to WebAssembly, a browser, node and the page's npm packages).
set -euo pipefail
web=0
[ "${1:-}" = "--web" ] && web=1

packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libasound2-dev alsa-utils tmux clang libclang-rt-dev libncurses-dev valgrind locales
          dpkg-dev fakeroot lintian debhelper librsvg2-bin appstream)
# The hosting kit's checks and its load benchmark.
packages+=(openssh-server openssh-client haproxy strace python3-asyncssh python3-pyte)
# The browsers: Chromium, Firefox ESR, and WebKitGTK's MiniBrowser with its
# WebDriver on an X server of its own; brotli for the site's copies.
((web)) && packages+=(emscripten node-acorn chromium nodejs firefox-esr webkit2gtk-driver xvfb xauth brotli)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm comes with some builds of nodejs and as a package of its own with Debian's.
((web)) && ! command -v npm >/dev/null && missing+=(npm)
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "setup: please install: ${missing[*]}" >&2; exit 1; }
    sudo=sudo
  fi
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The browser edition's page and tests: the npm packages pinned in web/package-lock.json.
((web)) || exit 0
dir="$(dirname "$0")/../web"
if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.package-lock.json.ci" 2>/dev/null; then
  echo "setup: installing the page's npm packages" >&2
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$dir/package-lock.json" "$dir/node_modules/.package-lock.json.ci"
fi
