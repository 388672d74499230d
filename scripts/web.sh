#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: index.html, the page's
# script and style, the game's .js and .wasm, the help page, the app's
# manifest, icons and service worker, and .gz and .br copies. With
# --serve: then serves the site on 127.0.0.1 (the port is printed; PORT=...
# picks one) until stopped. --out DIR builds in DIR instead of build-web/
# (the site in DIR/site); --no-setup installs nothing (the tests' fixture:
# what it needs is there already or the build fails).
set -euo pipefail
serve=0
setup=1
dir=build-web
usage() { echo "usage: scripts/web.sh [--serve] [--out DIR] [--no-setup]" >&2; exit 2; }
while (($#)); do
  case $1 in
    --serve) serve=1 ;;
    --no-setup) setup=0 ;;
    --out) (($# >= 2)) || usage; dir=$(realpath -m "$2"); shift ;;
    *) usage ;;
  esac
  shift
done
cd "$(dirname "$0")/.."
((setup)) && scripts/setup.sh --web
# Debian's emscripten runs its optimizer on the system's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" --target vorskala_web
site="$dir/site"
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.css web/page/*.js "$dir/vorskala.js" "$dir/vorskala.wasm" "$site/"
# How to play: the browser edition's own help page, in Finnish.
cp web/ohje.html web/ohje.css "$site/"
# The app: its manifest and icons (drawn from the game's icon), and the
# service worker that keeps the site for playing offline, stamped with the
# release (a hash of every file as built, the worker's template included)
# and the list of files it keeps.
cp web/manifest.webmanifest web/sw.js "$site/"
icon=packaging/icons/vorskala.svg
rsvg-convert -w 192 -h 192 "$icon" -o "$site/icon-192.png"
rsvg-convert -w 512 -h 512 "$icon" -o "$site/icon-512.png"
# Maskable: black to the edges, the drawing inside the middle 72 % that every mask keeps.
rsvg-convert -w 368 -h 368 --page-width 512 --page-height 512 --left 72 --top 72 -b '#000000' "$icon" \
  -o "$site/icon-maskable-512.png"
release=$(cd "$site" && LC_ALL=C sha256sum -- * | sha256sum | cut -c1-16)
kept=$(cd "$site" && LC_ALL=C ls | grep -vx 'sw.js' | sed "s/.*/'&'/" | paste -sd, - | sed 's/,/, /g')
sed -i -e "s/@RELEASE@/$release/" -e "s/'@FILES@'/$kept/" "$site/sw.js"

# Compressed copies beside the text files and the .wasm, for servers that
# send them as they are (nginx's gzip_static and brotli_static, Apache's
# rewrite rules in the README, --serve): the same bytes from the same files.
for f in "$site"/*.html "$site"/*.js "$site"/*.css "$site"/*.webmanifest "$site"/*.wasm; do
  gzip -9nkf -- "$f"
  brotli -kf -q 11 -- "$f"
done

echo "web: site in $site"
if ((serve)); then
  # Each file as its .br or .gz copy where the browser takes that encoding.
  exec python3 web/serve.py "$site"
fi
