"""The shared sign-in in the real shell: the start-up step with the real
keyring entry and the HTTPS test service, the signed-out watch, and the
sign-in page commands from the main window and from another window.

The sign-in client reaches the test service through the driver's CA and
connect-to settings; WebKit reaches it through the proxy."""

import json
import os
import subprocess
import unittest
import urllib.parse
import uuid

import harness
from e2e_case import ShellTestCase

RESULT_PATH = "/signin/result"
SERVICE = "ir.pelko.desktop.signin"
OLD_REFRESH = "old-refresh-0123456789"
NEW_REFRESH = "new-refresh-0123456789"
TICKET = "ticket-0123456789abcdef"
RECORD = json.dumps({"v": 1, "user_id": "old-user", "refresh_token": OLD_REFRESH, "updated_at": 5}, separators=(",", ":"))
ARROW_LINE = "[pelko-signin] start: shared session \u2192 ticket hand-off"

SESSION_PAGE = """<!doctype html><meta charset="utf-8"><script>
fetch("/signin/result", {method: "POST", headers: {"Content-Type": "application/json"},
  body: JSON.stringify({run: "hand-off", href: location.href, panel_url: window.__QV_PANEL_URL || null})});
</script><p>session</p>"""


def store_record(text):
    subprocess.run(["secret-tool", "store", "--label=shared." + SERVICE, "service", SERVICE, "username", "shared"],
                   input=text.encode(), check=True, timeout=harness.DEADLINE)


def stored_record():
    done = subprocess.run(["secret-tool", "lookup", "service", SERVICE, "username", "shared"], capture_output=True,
                          timeout=harness.DEADLINE)
    return done.stdout.decode()


def delete_record():
    subprocess.run(["secret-tool", "clear", "service", SERVICE, "username", "shared"], timeout=harness.DEADLINE)


def panel(run, **params):
    query = {"run": run}
    query.update({k: json.dumps(v) for k, v in params.items()})
    return "https://app.pelko.ir/signin/panel.html?" + urllib.parse.urlencode(query)


class SigninTest(ShellTestCase):
    def setUp(self):
        self.service.control("reset", {})
        self.service.route(path=RESULT_PATH, status=204)
        delete_record()
        self.addCleanup(delete_record)

    def start(self, *args, env=None):
        flags = ["--https-ca=" + self.service.ca, "--https-resolve=app.pelko.ir:443:127.0.0.1:%d" % self.service.port]
        return self.start_shell(*args, env=env, driver_flags=flags)

    def results(self, run_id):
        found = []
        for request in self.service.requests():
            if request["method"] == "POST" and request["path"] == RESULT_PATH:
                body = json.loads(request["body"])
                if body.get("run") == run_id:
                    if body.get("step") == "error":
                        raise AssertionError("the page failed: " + body["error"])
                    found.append(body)
        return found

    def wait_results(self, run, run_id, count, what):
        def enough():
            run.check_alive()
            found = self.results(run_id)
            return found if len(found) >= count else None

        return harness.wait_for(enough, what)

    def requests_for(self, path):
        return [r for r in self.service.requests() if r["path"] == path]

    def signin_lines(self, run):
        return [l for l in run.read_stderr().splitlines() if l.startswith("[pelko-signin] ")]

    def test_start_up_with_a_record_opens_the_hand_off_address(self):
        store_record(RECORD)
        self.service.route(path="/api/auth/refresh", status=200, json={"token": "new-access", "refreshToken": NEW_REFRESH})
        self.service.route(path="/api/sso/ticket", status=200, json={"ticket": TICKET})
        self.service.route(path="/api/sso/session", status=200, headers={"Content-Type": "text/html; charset=utf-8"},
                           body=SESSION_PAGE)
        start = panel("start")
        run = self.start(start)
        [landed] = self.wait_results(run, "hand-off", 1, "the hand-off page")
        self.assertEqual(landed["href"], "https://app.pelko.ir/api/sso/session?ticket=" + TICKET + "&next="
                         + urllib.parse.quote("/signin/panel.html?" + start.split("?", 1)[1], safe=""))
        self.assertEqual(landed["panel_url"], start)
        self.assertIn(ARROW_LINE, self.signin_lines(run))
        self.assertIn(NEW_REFRESH, stored_record())
        [ticket] = self.requests_for("/api/sso/ticket")
        self.assertIn(["Authorization", "Bearer new-access"], [[h[0].title(), h[1]] for h in ticket["headers"]])
        self.assertNotIn("new-access", run.read_stderr())
        self.assertNotIn(TICKET, run.read_stderr())

    def test_refused_refresh_deletes_the_record_and_opens_the_start_address(self):
        store_record(RECORD)
        self.service.route(path="/api/auth/refresh", status=401)
        start = panel("refused")
        run = self.start(start)
        [loaded] = self.wait_results(run, "refused", 1, "the start page")
        self.assertEqual(loaded["href"], start)
        self.assertIn("[pelko-signin] start: own sign-in (refused)", self.signin_lines(run))
        self.assertEqual(stored_record(), "")
        self.assertEqual(self.requests_for("/api/sso/ticket"), [])

    def test_switched_off(self):
        store_record(RECORD)
        calls = [["pelko_signin_state", {}], ["pelko_signin_mint", {"access": ""}], ["pelko_signin_forget", {}]]
        start = panel("off", calls=calls)
        run = self.start(start, env={"PELKO_SHARED_SIGNIN": " 0 "})
        found = self.wait_results(run, "off", 4, "the page's calls")
        self.assertEqual(found[0]["href"], start)
        self.assertEqual([r["outcome"] for r in found[1:]],
                         [{"ok": True, "value": {"signed_in": False}}, {"ok": True, "value": False},
                          {"ok": True, "value": False}])
        self.assertEqual(self.signin_lines(run), ["[pelko-signin] start: off"])
        self.assertEqual(self.requests_for("/api/auth/refresh"), [])
        self.assertEqual(stored_record(), RECORD)
        self.assertFalse(os.path.exists(os.path.join(run.env["PELKO_SIGNIN_DIR"], "signed-out-at")))

    def test_a_marker_raised_elsewhere_clears_and_returns_to_the_start_address_once(self):
        # The second start address holds a bare "%" and an escape that is no
        # UTF-8, both kept as the URL Standard keeps them.
        for suffix in ["", "&q=50%&e=caf%E9"]:
            with self.subTest(suffix=suffix):
                run_id = "watch-" + uuid.uuid4().hex[:6]
                start = panel(run_id) + suffix
                run = self.start(start)
                signin_dir = run.env["PELKO_SIGNIN_DIR"]
                self.wait_results(run, run_id, 1, "the first load")
                self.assertIn("[pelko-signin] start: own sign-in (no-record)", self.signin_lines(run))
                marker = os.path.join(signin_dir, "signed-out-at")
                with open(marker, "w") as f:
                    f.write("%d\n" % (2 ** 62))
                found = self.wait_results(run, run_id, 2, "the main window to load the start address again")
                self.assertEqual(found[1]["href"], start)
                lines = self.signin_lines(run)
                self.assertEqual(lines.count("[pelko-signin] signed out elsewhere: clearing this app's cookies and "
                                             "showing the sign-in wall"), 1)
                run.stop()

    def test_page_commands_from_the_main_window_and_another_window(self):
        self.service.route(path="/api/sso/ticket", status=200, json={"ticket": TICKET})
        self.service.route(path="/api/sso/client-session", status=200,
                           json={"user": {"id": "user_1"}, "token": "t", "refreshToken": NEW_REFRESH})
        other = panel("other", calls=[["pelko_signin_state", {}], ["pelko_signin_mint", {"access": "x"}],
                                      ["pelko_signin_share", {"ticket": TICKET}], ["pelko_signin_forget_here", {}]])
        calls = [["pelko_signin_state", {}], ["pelko_signin_mint", {"access": " \t"}],
                 ["pelko_signin_mint", {"access": " page-access "}], ["pelko_signin_state", {}],
                 ["pelko_signin_mint", {}]]
        start = panel("main", calls=calls, open=[["pelko-battle-1", other]])
        run = self.start(start)
        found = self.wait_results(run, "main", 1 + len(calls), "the main window's calls")
        outcomes = [r["outcome"] for r in found[1:]]
        self.assertEqual(outcomes[:4], [{"ok": True, "value": {"signed_in": False}}, {"ok": False, "value": "bad-token"},
                                        {"ok": True, "value": True}, {"ok": True, "value": {"signed_in": True}}])
        self.assertFalse(outcomes[4]["ok"])
        self.assertIn("access", outcomes[4]["value"])
        [ticket] = self.requests_for("/api/sso/ticket")
        self.assertIn(["Authorization", "Bearer  page-access "], [[h[0].title(), h[1]] for h in ticket["headers"]])
        self.assertIn(NEW_REFRESH, stored_record())

        found = self.wait_results(run, "other", 5, "the other window's calls")
        self.assertEqual([r["outcome"] for r in found[1:]], [{"ok": False, "value": "no"}] * 4)
        self.assertIn(NEW_REFRESH, stored_record())

        # Forget here: the record goes, the window returns to the built-in
        # panel address, and this shell's own watch stays quiet.
        forget = panel("forget", calls=[["pelko_signin_forget_here", {}]])
        run2 = self.start(forget)
        harness.wait_for(lambda: stored_record() == "" and run2.reports(), "the record to go and the panel to load")
        probe = run2.wait_report("probe", "the built-in panel address", href=harness.DEFAULT_START_URL)
        self.assertEqual(probe["href"], harness.DEFAULT_START_URL)
        lines = self.signin_lines(run2)
        self.assertIn("[pelko-signin] forget: record removed", lines)
        self.assertIn("[pelko-signin] forget: this app clears its cookies now", lines)
        self.assertNotIn("[pelko-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall",
                         lines)
        self.assertTrue(os.path.exists(os.path.join(run2.env["PELKO_SIGNIN_DIR"], "signed-out-at")))


if __name__ == "__main__":
    unittest.main()
