#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: index.html, the page's
# script and style, the game's .js and .wasm, and a how-to-play page. With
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
cp web/index.html web/page.js web/page.css "$dir/vorskala.js" "$dir/vorskala.wasm" "$site/"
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
echo "web: site in $site"
if ((serve)); then
  exec python3 -c '
import functools, http.server, os, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.func.extensions_map[".wasm"] = "application/wasm"
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(os.environ.get("PORT", "0"))), handler)
print(f"web: serving on http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
' "$site"
fi
