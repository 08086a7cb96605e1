"""make serve-web: serves the page's static files on 127.0.0.1 with the headers that suit them. A file
named after its content (kruhy.<hash>.js and the like) never changes, so the browser may keep it for a
year without asking again; index.html and sw.js keep their names from build to build, so the browser
asks the server for them at every load (and gets a short "not modified" while they are the same).

Usage: serve_web.py FOLDER PORT"""

import functools
import http.server
import re
import sys

# A name with a content hash in it, as the build writes them: stem.<16 hex digits>.extension.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")
TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json"}


def cache_control(path):
    """The Cache-Control header for a path of the site."""
    if HASHED.search(path.split("?", 1)[0]):
        return "public, max-age=31536000, immutable"
    return "no-cache"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", cache_control(self.path))
        super().end_headers()


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"The page is at http://127.0.0.1:{port}/ (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
