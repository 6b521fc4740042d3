"""The shared sign-in in the real shell with a locked login keyring, as after
an automatic log-in or an idle lock. The shell must never wait for the
keyring's unlock prompt on its main thread, and never while it holds the
device lock that every application of the family waits for.

The keyring of the test environment is shared with the tests that run beside
this one, so this test locks a keyring of its own: a private session bus
with its own gnome-keyring, whose unlock prompt (the gcr prompter) opens as
a real window on the test display."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import harness
from signin_case import SigninCase, panel

SERVICE = "ir.pelko.desktop.signin"
LOGIN = "/org/freedesktop/secrets/collection/login"
PROMPT_TITLE = "Unlock Login Keyring"
RECORD = json.dumps({"v": 1, "user_id": "old-user", "refresh_token": "old-refresh-0123456789", "updated_at": 5},
                    separators=(",", ":"))


class PrivateKeyring:
    """A session bus of this test's own with a gnome-keyring on it whose login
    keyring has an empty password."""

    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="pelko-e2e-keyring-")
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=runtime,
                        XDG_DATA_HOME=os.path.join(self.home, "data"),
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        # The bus passes its environment (DISPLAY among it) to the prompter
        # it starts. Its process group holds what it starts.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, env=self.env,
                                    start_new_session=True)
        self.address = self.bus.stdout.readline().decode().strip()
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        self.daemon = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                       stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=self.env)
        # A lone line feed: the empty password.
        self.daemon.stdin.write(b"\n")
        self.daemon.stdin.close()
        harness.wait_for(lambda: "login" in (self.call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service.ReadAlias",
                                                       "default") or ""), "the private keyring")

    def call(self, path, method, *args):
        done = subprocess.run(["gdbus", "call", "--address", self.address, "--dest", "org.freedesktop.secrets",
                               "--object-path", path, "--method", method] + list(args), capture_output=True,
                              env=self.env, timeout=harness.DEADLINE)
        return done.stdout.decode() if done.returncode == 0 else None

    def store(self, text):
        subprocess.run(["secret-tool", "store", "--label=shared." + SERVICE, "service", SERVICE, "username", "shared"],
                       input=text.encode(), env=self.env, check=True, timeout=harness.DEADLINE)

    def lock(self):
        self.call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock", "['%s']" % LOGIN)
        locked = self.call(LOGIN, "org.freedesktop.DBus.Properties.Get", "org.freedesktop.Secret.Collection", "Locked")
        assert locked and "true" in locked, locked

    def stop(self):
        for proc in (self.daemon, self.bus):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=harness.DEADLINE)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        try:
            os.killpg(self.bus.pid, signal.SIGTERM)  # the prompter it started
        except ProcessLookupError:
            pass
        self.bus.stdout.close()
        shutil.rmtree(self.home, ignore_errors=True)


def prompt_open():
    return any(PROMPT_TITLE in title for _, _, title in harness.top_level_windows())


class LockedKeyringTest(SigninCase):
    def setUp(self):
        super().setUp()
        self.keyring = PrivateKeyring()
        self.addCleanup(self.keyring.stop)
        self.addCleanup(self.close_prompt)

    def close_prompt(self):
        if prompt_open():
            subprocess.run(["wmctrl", "-c", PROMPT_TITLE], timeout=harness.DEADLINE)

    def assert_no_device_lock_for_a_while(self, signin_dir):
        end = time.monotonic() + 1.0
        while time.monotonic() < end:
            self.assertTrue(prompt_open(), "the unlock prompt closed early")
            self.assertFalse(os.path.exists(os.path.join(signin_dir, "device.lock")),
                             "the device lock is held while the unlock prompt is open")
            time.sleep(0.1)

    def test_the_shell_never_waits_for_the_unlock_prompt(self):
        self.keyring.store(RECORD)
        self.keyring.lock()
        # Were the mint to reach the store, it would get this far.
        self.service.route(path="/api/sso/ticket", status=200, json={"ticket": "ticket-0123456789abcdef"})
        self.service.route(path="/api/sso/client-session", status=200,
                           json={"user": {"id": "user_1"}, "token": "t", "refreshToken": "new-refresh-0123456789"})
        other = panel("other", calls=[["pelko_signin_state", {}]])
        calls = [["pelko_signin_state", {}], ["pelko_signin_mint", {"access": "page-access"}, {"nowait": True}],
                 ["wait_go"], ["pelko_signin_state", {}], ["test_open_window", {"label": "pelko-battle-1", "url": other}]]
        run = self.start(panel("main", calls=calls), env={"DBUS_SESSION_BUS_ADDRESS": self.keyring.address})
        signin_dir = run.env["PELKO_SIGNIN_DIR"]

        # At start: the window appears and the page loads; the start-up step
        # read the store without unlocking it.
        run.window()
        first = self.call_result(run, "main", 0, "the first state call")
        self.assertEqual(first["outcome"], {"ok": True, "value": {"signed_in": False}})
        self.assertLess(first["ms"], 1000)
        self.assertIn("[pelko-signin] start: own sign-in (no-vault)", self.signin_lines(run))

        # The mint asks for the unlock, and holds no device lock while the
        # prompt is open.
        harness.wait_for(prompt_open, "the keyring's unlock prompt")
        self.assert_no_device_lock_for_a_while(signin_dir)

        # Meanwhile the main window's state call and another window's call
        # are answered at once.
        self.service.route(path="/signin/go", status=200)
        again = self.call_result(run, "main", 3, "the state call while the prompt is open")
        self.assertEqual(again["outcome"], {"ok": True, "value": {"signed_in": False}})
        self.assertLess(again["ms"], 1000)
        answered = self.call_result(run, "other", 0, "the other window's call")
        self.assertEqual(answered["outcome"], {"ok": False, "value": "no"})
        self.assert_no_device_lock_for_a_while(signin_dir)

        # The user dismisses the prompt: the keyring stays locked, so the mint
        # ends before it sends anything.
        subprocess.run(["wmctrl", "-c", PROMPT_TITLE], check=True, timeout=harness.DEADLINE)
        minted = self.call_result(run, "main", 1, "the mint's answer")
        self.assertEqual(minted["outcome"], {"ok": False, "value": "no-vault"})
        self.assertEqual([r for r in self.service.requests() if r["path"].startswith("/api/")], [])
        lines = self.signin_lines(run)
        self.assertIn("[pelko-signin] mint: no-vault", lines)
        self.assertEqual(sum(1 for l in lines if l.startswith("[pelko-signin] state: ")), 1, lines)
        self.assertFalse(os.path.exists(os.path.join(signin_dir, "device.lock")))


if __name__ == "__main__":
    unittest.main()
