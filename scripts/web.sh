#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: index.html, the page's
# script and style, the game's .js and .wasm, and the help page. With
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
