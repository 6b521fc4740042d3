#!/usr/bin/env python3
"""The HTTPS test service with static pages, for the shell's end-to-end tests
and benchmarks.

    page_service.py --pages DIR [--pages DIR]... <test_service.py options>

Runs tests/support/test_service.py with one more responder behind its routes:
a GET or HEAD whose path names a file under one of the DIRs (tried in order,
"PATH" then "PATH.html") is answered with that file, for every host the
service is reached as (app.pelko.ir, www.pelko.ir, ...). Routes set through
the control interface still win, and every request is still recorded.
"""

import mimetypes
import os
import sys

SUPPORT = os.environ.get("PELKO_TEST_SUPPORT") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
sys.path.insert(0, os.path.abspath(SUPPORT))

import test_service  # noqa: E402

PAGE_ROOTS = []


def page_file(path):
    """The file a request path names under the page folders, or None."""
    relative = path.lstrip("/")
    if not relative or "\0" in relative:
        return None
    for root in PAGE_ROOTS:
        for candidate in (relative, relative + ".html"):
            full = os.path.realpath(os.path.join(root, candidate))
            # Never outside the folder, whatever "..", "%2e" or links say.
            if os.path.commonpath([full, root]) == root and os.path.isfile(full):
                return full
    return None


def respond_from_pages(handler, request):
    if request["method"] not in ("GET", "HEAD"):
        return False
    full = page_file(request["path"])
    if full is None:
        return False
    with open(full, "rb") as f:
        body = f.read()
    kind = mimetypes.guess_type(full)[0] or "application/octet-stream"
    if kind.startswith("text/") or kind == "application/javascript":
        kind += "; charset=utf-8"
    handler.send_response(200)
    handler.send_header("Content-Type", kind)
    handler.send_header("Content-Length", str(len(body)))
    # Every run must see the pages as they are on disk.
    handler.send_header("Cache-Control", "no-store")
    handler.end_headers()
    if request["method"] == "GET":
        handler.wfile.write(body)
    handler.wfile.flush()
    return True


def main():
    rest = [sys.argv[0]]
    args = iter(sys.argv[1:])
    for arg in args:
        if arg == "--pages":
            PAGE_ROOTS.append(os.path.realpath(next(args)))
        elif arg.startswith("--pages="):
            PAGE_ROOTS.append(os.path.realpath(arg.split("=", 1)[1]))
        else:
            rest.append(arg)
    sys.argv = rest
    test_service.RESPONDERS.append(respond_from_pages)
    return test_service.main()


if __name__ == "__main__":
    sys.exit(main())
