#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: index.html, the page's
# script and style, the game's .js and .wasm, and a how-to-play page. With
# --serve: then serves the site on 127.0.0.1 (the port is printed; PORT=...
# picks one) until stopped.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
case "${1:-}" in
  --serve) serve=1 ;;
  "") ;;
  *) echo "usage: scripts/web.sh [--serve]" >&2; exit 2 ;;
esac
scripts/setup.sh --web
# Debian's emscripten runs its optimizer on the system's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
dir=build-web
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORSKALA_TESTS=OFF -DVORSKALA_BENCH=OFF >/dev/null
cmake --build "$dir" --target vorskala_web
site="$dir/site"
rm -rf "$site"
mkdir -p "$site"
cp web/index.html web/page.css web/page/*.js "$dir/vorskala.js" "$dir/vorskala.wasm" "$site/"
# How to play: the README's section of that name, as it stands.
{
  printf '<!doctype html>\n<html lang="en"><head><meta charset="utf-8">'
  printf '<meta name="viewport" content="width=device-width, initial-scale=1"><title>VORSKALA: how to play</title>'
  printf '<style>body{max-width:46em;margin:1em auto;padding:0 1em;font:15px/1.5 system-ui,sans-serif}</style>'
  printf '</head><body><pre style="white-space:pre-wrap;font:inherit">\n'
  awk '/^## How to play/{on=1} /^## / && !/^## How to play/{on=0} on' README.md |
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'
  printf '</pre></body></html>\n'
} >"$site/ohje.html"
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
