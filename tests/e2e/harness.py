"""Helpers of the end-to-end tests: the HTTPS page service, one run of the
real shell through the test driver, and what the X display shows of it.

The tests run inside scripts/with-test-env.sh, which gives them DISPLAY (Xvfb
with openbox), a session bus, an unlocked keyring and a private HOME. Every
wait polls with a generous deadline; no fixed sleep decides a result.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")
SUPPORT = os.path.abspath(os.environ.get("PELKO_TEST_SUPPORT") or os.path.join(HERE, "..", "support"))
DEADLINE = 60.0

SERVICE_HOST = "app.pelko.ir"
SIBLING_HOST = "www.pelko.ir"
DEFAULT_START_URL = "https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15"


def driver_path():
    path = os.environ.get("PELKO_TESTDRIVER")
    if not path or not os.access(path, os.X_OK):
        raise RuntimeError("PELKO_TESTDRIVER must name the built pelko-quorel-testdriver")
    return path


def wait_for(predicate, what, timeout=DEADLINE, interval=0.05):
    """Polls `predicate` until it gives a true value and returns that value."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("gave up after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def run_tool(*argv):
    """Output of an X tool, or None when it fails (e.g. the window is gone)."""
    done = subprocess.run(argv, capture_output=True, timeout=DEADLINE)
    if done.returncode != 0:
        return None
    return done.stdout


def top_level_windows():
    """(window id, process id, title) of every top-level window the window
    manager lists. wmctrl fails as a whole when any window goes while it
    lists them, which is common while several programs start or end at once;
    such a listing says nothing, so it is taken again."""
    listing = None
    for _ in range(20):
        listing = run_tool("wmctrl", "-lp")
        if listing is not None:
            break
        time.sleep(0.1)
    rows = []
    for line in (listing or b"").decode("utf-8", "replace").splitlines():
        fields = line.split(None, 4)
        if len(fields) >= 3:
            rows.append((fields[0], fields[2], fields[4] if len(fields) > 4 else ""))
    return rows


def windows_of(pid):
    """The ids of the top-level windows of process `pid`."""
    return [window for window, owner, _ in top_level_windows() if owner == str(pid)]


def process_group_members(pgid):
    """Process ids (int) of the live processes in process group `pgid`."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat.rsplit(")", 1)[1].split()
        # fields[0] is the state, [2] the process group.
        if fields[0] != "Z" and int(fields[2]) == pgid:
            members.append(int(entry))
    return members


def service_control(port, name, body=None):
    """Asks the test service on `port` through its control path `name`; a
    body makes it a POST."""
    data = None if body is None else json.dumps(body).encode("utf-8")
    request = urllib.request.Request("http://127.0.0.1:%d/_control/%s" % (port, name), data=data)
    with urllib.request.urlopen(request, timeout=DEADLINE) as reply:
        return json.loads(reply.read() or b"null")


class PageService:
    """The HTTPS test service on loopback, serving the folders in `pages`.
    Its certificate is made fresh for this run."""

    def __init__(self, pages=(PAGES,)):
        self.dir = tempfile.mkdtemp(prefix="pelko-e2e-service-")
        subprocess.run(["bash", os.path.join(SUPPORT, "make_cert.sh"), self.dir], check=True, timeout=DEADLINE)
        self.cert = os.path.join(self.dir, "server.crt")
        self.ca = os.path.join(self.dir, "ca.crt")
        port_file = os.path.join(self.dir, "port")
        argv = [sys.executable, os.path.join(HERE, "page_service.py")]
        for folder in pages:
            argv += ["--pages", folder]
        argv += ["--cert", self.cert, "--key", os.path.join(self.dir, "server.key"), "--port-file", port_file]
        self.log = open(os.path.join(self.dir, "service.log"), "wb")
        self.proc = subprocess.Popen(argv, stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(port_file) or self.proc.poll() is not None, "the test service's port")
        if self.proc.poll() is not None:
            raise RuntimeError("the test service did not start: " + self.read_log())
        with open(port_file) as f:
            self.port = int(f.read().strip())
        self.proxy = "http://127.0.0.1:%d" % self.port

    def read_log(self):
        with open(os.path.join(self.dir, "service.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def control(self, name, body=None):
        return service_control(self.port, name, body)

    def route(self, **route):
        self.control("route", route)

    def requests(self):
        return self.control("requests")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def fake_reg_script(output=None, stderr=None, code=0):
    """A stand-in for `reg`: records its arguments (JSON, one call a line) in
    $PELKO_E2E_REG_LOG and prints `output` / `stderr`."""
    lines = [
        "#!%s" % sys.executable,
        "import json, os, sys",
        "with open(os.environ['PELKO_E2E_REG_LOG'], 'a') as f:",
        "    f.write(json.dumps(sys.argv[1:]) + '\\n')",
        "sys.stdout.write(%r)" % (output or ""),
        "sys.stderr.write(%r)" % (stderr or ""),
        "sys.exit(%d)" % code,
    ]
    return "\n".join(lines) + "\n"


class ShellRun:
    """One run of the shell through the test driver, in a folder of its own.

    `args` are the shell's own arguments (after the driver's "--"); `reg` is
    the text of a fake `reg` program to put on PATH, or None for none."""

    def __init__(self, service, args=(), reg=None, env=None, allow_all=False, driver_flags=(), driver=None):
        self.service = service
        self.dir = tempfile.mkdtemp(prefix="pelko-e2e-run-")
        self.report_file = os.path.join(self.dir, "report.jsonl")
        self.reg_log = os.path.join(self.dir, "reg.jsonl")
        bin_dir = os.path.join(self.dir, "bin")
        os.mkdir(bin_dir)
        if reg is not None:
            path = os.path.join(bin_dir, "reg")
            with open(path, "w") as f:
                f.write(reg)
            os.chmod(path, 0o755)
        os.mkdir(os.path.join(self.dir, "signin"))

        self.env = dict(os.environ)
        # Only the fake programs of this run, then the system's: a `reg` of
        # some other test never leaks in.
        self.env["PATH"] = bin_dir + os.pathsep + "/usr/local/bin:/usr/bin:/bin"
        self.env["PELKO_E2E_REG_LOG"] = self.reg_log
        self.env["PELKO_SIGNIN_DIR"] = os.path.join(self.dir, "signin")
        self.env.setdefault("LANGUAGE", "en_US")
        self.env.update(env or {})

        flags = ["--proxy=" + service.proxy, "--report=" + self.report_file]
        for host in (SERVICE_HOST, SIBLING_HOST):
            flags.append("--accept-cert=%s=%s" % (host, service.cert))
        if allow_all:
            flags.append("--allow-all")
        flags += list(driver_flags)
        self.argv = [driver or driver_path()] + flags + ["--"] + list(args)
        self.stdout = open(os.path.join(self.dir, "stdout"), "wb")
        self.stderr = open(os.path.join(self.dir, "stderr"), "wb")
        # A session of its own: the shell and its WebKit processes form one
        # process group that the clean-up can end as a whole.
        self.proc = subprocess.Popen(self.argv, env=self.env, stdin=subprocess.DEVNULL, stdout=self.stdout,
                                     stderr=self.stderr, start_new_session=True)
        self.pid = self.proc.pid

    # --- what the page reported -------------------------------------------
    def reports(self):
        try:
            with open(self.report_file, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait_report(self, kind, what=None, **match):
        """The first report of `kind` whose fields equal `match`."""

        def find():
            self.check_alive()
            for r in self.reports():
                if r.get("kind") == kind and all(r.get(k) == v for k, v in match.items()):
                    return r
            return None

        return wait_for(find, what or "a %r report from the page" % kind)

    def reg_calls(self):
        try:
            with open(self.reg_log, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def check_alive(self):
        if self.proc.poll() is not None:
            raise AssertionError("the shell ended early with %s; stderr:\n%s" % (self.proc.returncode, self.read_stderr()))

    def read_stderr(self):
        self.stderr.flush()
        with open(os.path.join(self.dir, "stderr"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    # --- the window ---------------------------------------------------------
    def window(self):
        """The id of the shell's top-level window, as the window manager
        lists it (with the shell's process id)."""

        def find():
            self.check_alive()
            windows = windows_of(self.pid)
            return windows[0] if windows else None

        return wait_for(find, "the shell's window")

    def window_state(self, window):
        out = run_tool("xprop", "-notype", "-id", window, "_NET_WM_STATE")
        if out is None or b"=" not in out:
            return set()
        return {atom.strip() for atom in out.decode().split("=", 1)[1].split(",") if atom.strip()}

    def window_name(self, window):
        """_NET_WM_NAME decoded from its bytes, whatever the locale."""
        out = run_tool("xprop", "-notype", "-id", window, "-f", "_NET_WM_NAME", "8x", "_NET_WM_NAME")
        if out is None or b"=" not in out:
            return None
        text = out.decode().split("=", 1)[1].strip()
        if not text.startswith("0x"):
            return None
        return bytes(int(b, 16) for b in text.split(",")).decode("utf-8")

    def close_window(self, window):
        """Asks the window manager to close the window, as a user does."""
        subprocess.run(["wmctrl", "-i", "-c", window], check=True, timeout=DEADLINE)

    # --- the process --------------------------------------------------------
    def wait_exit(self):
        try:
            return self.proc.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise AssertionError("the shell did not end within %.0f s" % DEADLINE)

    def group_members(self):
        """Processes still in the shell's process group (its WebKit helpers)."""
        return process_group_members(self.pid)

    def stop(self):
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            self.proc.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            pass
        self.stdout.close()
        self.stderr.close()
        shutil.rmtree(self.dir, ignore_errors=True)
