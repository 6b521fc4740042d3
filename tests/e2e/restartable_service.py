"""The HTTPS page service, stoppable and started again on the same port with
the same certificate: for a shell that loses its service and gets it back.
A shell run reaches it as it reaches harness.PageService (`proxy`, `cert`)."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile

import harness


def free_loopback_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class RestartableService:
    def __init__(self, pages=(harness.PAGES,)):
        self.dir = tempfile.mkdtemp(prefix="pelko-e2e-restartable-")
        subprocess.run(["bash", os.path.join(harness.SUPPORT, "make_cert.sh"), self.dir], check=True,
                       timeout=harness.DEADLINE)
        self.cert = os.path.join(self.dir, "server.crt")
        self.pages = list(pages)
        self.port = free_loopback_port()
        self.proxy = "http://127.0.0.1:%d" % self.port
        self.proc = None
        self.silent = None
        self.runs = 0

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def start(self):
        """Starts the service on its port; it has no routes and no requests."""
        assert not self.running()
        self.runs += 1
        port_file = os.path.join(self.dir, "port.%d" % self.runs)
        argv = [sys.executable, os.path.join(harness.HERE, "page_service.py")]
        for folder in self.pages:
            argv += ["--pages", folder]
        argv += ["--cert", self.cert, "--key", os.path.join(self.dir, "server.key"), "--port-file", port_file,
                 "--port", str(self.port)]
        with open(os.path.join(self.dir, "service.%d.log" % self.runs), "wb") as log:
            self.proc = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        harness.wait_for(lambda: os.path.exists(port_file) or self.proc.poll() is not None, "the service's port")
        if self.proc.poll() is not None:
            raise RuntimeError("the service did not start on port %d" % self.port)

    def stop(self):
        """Ends the service; its port then refuses connections."""
        if self.running():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=harness.DEADLINE)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None

    def control(self, name, body=None):
        return harness.service_control(self.port, name, body)

    def requests(self):
        """What this start of the service has received so far."""
        return self.control("requests")

    def route(self, **route):
        self.control("route", route)

    def forget_routes(self):
        self.control("reset", {})

    def start_silent(self):
        """In place of the service: a port that takes connections and never
        says a word (a proxy that never answers CONNECT)."""
        assert not self.running() and self.silent is None
        self.silent = socket.socket()
        self.silent.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.silent.bind(("127.0.0.1", self.port))
        self.silent.listen(64)

    def stop_silent(self):
        if self.silent is not None:
            self.silent.close()
            self.silent = None

    def close(self):
        self.stop()
        self.stop_silent()
        shutil.rmtree(self.dir, ignore_errors=True)
