#!/usr/bin/env python3
"""A local HTTPS test service for the sign-in library and the shell's tests.

Start it with a certificate made by make_cert.sh:

    test_service.py --cert server.crt --key server.key --port-file PORTFILE

It listens on one loopback port and writes that port to PORTFILE once it is
ready. On that port it speaks:

- HTTPS (a connection that starts with a TLS handshake);
- plain HTTP, mainly for a proxy's "CONNECT host:443": it answers 200 and then
  serves TLS itself on the tunnelled socket, so a client that uses this
  service as its proxy reaches "https://app.pelko.ir/..." on it.

Each test sets the behaviour of a path and reads back what was received,
through the control paths (on any connection, JSON bodies):

    POST /_control/route     {"path": "/api/sso/ticket", "status": 200,
                              "headers": {"Name": "value"},
                              "body": "text" | "json": value | "body_base64": "...",
                              "delay_head": seconds | "forever",
                              "stall_after_head": seconds | "forever",
                              "redirect": "https://..."}
                             (a redirect defaults to status 302)
    POST /_control/reset     forgets every route and every request
    POST /_control/clear     forgets the requests
    GET  /_control/requests  the requests received, oldest first:
                             [{"method", "target", "path", "query", "host",
                               "headers": [[name, value], ...],
                               "body", "body_base64", "tls", "tunnel"}]

A path without a route gets 404. Control requests are not recorded.
Other helpers add behaviour as further functions registered in RESPONDERS
(see respond_from_route) instead of changing the request plumbing.
"""

import argparse
import base64
import json
import os
import signal
import socket
import socketserver
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

CONTROL_PREFIX = "/_control/"
FOREVER = None  # a wait that lasts until the service stops


class State:
    """Routes and recorded requests, shared by every connection thread."""

    def __init__(self):
        self.lock = threading.Lock()
        self.routes = {}
        self.requests = []
        self.stopping = threading.Event()

    def reset(self):
        with self.lock:
            self.routes.clear()
            self.requests.clear()

    def record(self, entry):
        with self.lock:
            self.requests.append(entry)

    def route(self, path):
        with self.lock:
            return self.routes.get(path)


STATE = State()
TLS_CONTEXT = None


def wait_seconds(value):
    """Sleeps for a route's delay; "forever" lasts until the service stops."""
    if value is None or value == 0:
        return
    if value == "forever":
        STATE.stopping.wait()
    else:
        STATE.stopping.wait(float(value))


def route_body(route):
    if "json" in route:
        return json.dumps(route["json"]).encode("utf-8")
    if "body_base64" in route:
        return base64.b64decode(route["body_base64"])
    return route.get("body", "").encode("utf-8")


def respond_from_route(handler, request):
    """Answers a request from the route its path has; False when none."""
    route = STATE.route(request["path"])
    if route is None:
        return False
    wait_seconds(route.get("delay_head"))
    if STATE.stopping.is_set():
        return True
    status = int(route.get("status", 302 if "redirect" in route else 200))
    # These statuses carry no body; sending one would corrupt the next reply
    # on a kept-alive connection.
    body = b"" if status in (204, 304) or status < 200 else route_body(route)
    handler.send_response(status)
    headers = dict(route.get("headers", {}))
    if "redirect" in route:
        headers["Location"] = route["redirect"]
    if "json" in route:
        headers.setdefault("Content-Type", "application/json")
    for name, value in headers.items():
        handler.send_header(name, value)
    if status not in (204, 304) and status >= 200:
        handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    handler.wfile.flush()
    wait_seconds(route.get("stall_after_head"))
    if STATE.stopping.is_set():
        return True
    handler.wfile.write(body)
    handler.wfile.flush()
    return True


# Tried in order for every request that is not a control request; the first
# that answers wins. Others may append their own responders here.
RESPONDERS = [respond_from_route]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "PelkoTestService/1"
    tls = False
    tunnel = None

    def setup(self):
        # One port for both: a TLS client starts with a handshake record.
        self.request.settimeout(300)
        # Heads and bodies go out as separate writes; without this, Nagle's
        # algorithm and delayed acknowledgements add 40 ms to each reply.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            first = self.request.recv(1, socket.MSG_PEEK)
        except OSError:
            first = b""
        if first == b"\x16":
            self.request = TLS_CONTEXT.wrap_socket(self.request, server_side=True)
            self.tls = True
        super().setup()

    def log_message(self, fmt, *args):
        pass

    def read_body(self):
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0") or "0")
        return self.rfile.read(length) if length > 0 else b""

    def request_entry(self, body):
        if self.path.startswith("/"):
            path, _, query = self.path.partition("?")
        elif self.command == "CONNECT":
            path, query = self.path, ""
        else:  # a proxy's absolute form
            parts = urlsplit(self.path)
            path, query = parts.path or "/", parts.query
        return {
            "method": self.command,
            "target": self.path,
            "path": path,
            "query": query,
            "host": self.headers.get("Host", ""),
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("utf-8", errors="replace"),
            "body_base64": base64.b64encode(body).decode("ascii"),
            "tls": self.tls,
            "tunnel": self.tunnel,
        }

    def send_json(self, status, value):
        data = json.dumps(value).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def control(self, body):
        name = self.path[len(CONTROL_PREFIX):].split("?", 1)[0]
        if name == "route" and self.command == "POST":
            route = json.loads(body or b"{}")
            with STATE.lock:
                STATE.routes[route["path"]] = route
            self.send_json(200, {})
        elif name == "reset" and self.command == "POST":
            STATE.reset()
            self.send_json(200, {})
        elif name == "clear" and self.command == "POST":
            with STATE.lock:
                STATE.requests.clear()
            self.send_json(200, {})
        elif name == "requests":
            with STATE.lock:
                self.send_json(200, list(STATE.requests))
        else:
            self.send_json(404, {"error": "no such control"})

    def serve(self):
        body = self.read_body()
        if self.path.startswith(CONTROL_PREFIX):
            self.control(body)
            return
        entry = self.request_entry(body)
        STATE.record(entry)
        for responder in RESPONDERS:
            if responder(self, entry):
                return
        self.send_json(404, {"error": "no route"})

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = serve

    def do_CONNECT(self):
        STATE.record(self.request_entry(b""))
        target = self.path
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        try:
            self.request = TLS_CONTEXT.wrap_socket(self.request, server_side=True)
        except (ssl.SSLError, OSError):
            self.close_connection = True
            return
        self.connection = self.request
        self.rfile = self.connection.makefile("rb", self.rbufsize)
        self.wfile = socketserver._SocketWriter(self.connection)
        self.tls = True
        self.tunnel = target
        self.close_connection = False
        while not self.close_connection and not STATE.stopping.is_set():
            self.handle_one_request()
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that gives up mid-reply is part of the tests.
        pass


def main():
    global TLS_CONTEXT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    TLS_CONTEXT = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    TLS_CONTEXT.load_cert_chain(args.cert, args.key)

    server = Server(("127.0.0.1", args.port), Handler)

    def stop(*_):
        STATE.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    temp = args.port_file + ".tmp"
    with open(temp, "w") as f:
        f.write("%d\n" % server.server_address[1])
    os.replace(temp, args.port_file)
    server.serve_forever(poll_interval=0.1)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
