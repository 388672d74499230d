"""Serves a built site (scripts/web.sh --serve) on 127.0.0.1 until stopped:
each file as its .br or .gz copy where the browser takes that encoding,
with the right Content-Encoding and Vary: Accept-Encoding. PORT=... picks
the port (0, the default: any free one, printed)."""
import email.utils
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    vary = False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        self.vary = os.path.isfile(path + ".gz")
        accepted = {a.split(";")[0].strip() for a in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(path + suffix):
                f = open(path + suffix, "rb")
                st = os.fstat(f.fileno())
                if self.not_modified(st):
                    f.close()
                    self.send_response(304)
                    self.end_headers()
                    return None
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(st.st_size))
                self.send_header("Last-Modified", self.date_time_string(st.st_mtime))
                self.end_headers()
                return f
        return super().send_head()

    def not_modified(self, st):
        # As the plain files are answered: the copy is unchanged since the
        # time the browser has (mtime to the second, as Last-Modified gives it).
        since = self.headers.get("If-Modified-Since")
        if not since or self.headers.get("If-None-Match"):
            return False
        try:
            when = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return when.tzinfo is not None and int(st.st_mtime) <= when.timestamp()

    def end_headers(self):
        if self.vary:
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def main():
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(os.environ.get("PORT", "0"))), handler)
    print(f"web: serving on http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
