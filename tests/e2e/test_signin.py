"""The shared sign-in in the real shell: the start-up step with the real
keyring entry and the HTTPS test service, the signed-out watch, and the
sign-in page commands from the main window and from another window.

The sign-in client reaches the test service through the driver's CA and
connect-to settings; WebKit reaches it through the proxy."""

import json
import os
import shutil
import stat
import subprocess
import tempfile
import time
import unittest
import urllib.parse
import uuid

import harness
from signin_case import RESULT_PATH, SigninCase, panel

SERVICE = "ir.pelko.desktop.signin"
OLD_REFRESH = "old-refresh-0123456789"
NEW_REFRESH = "new-refresh-0123456789"
TICKET = "ticket-0123456789abcdef"
RECORD = json.dumps({"v": 1, "user_id": "old-user", "refresh_token": OLD_REFRESH, "updated_at": 5}, separators=(",", ":"))
ARROW_LINE = "[pelko-signin] start: shared session \u2192 ticket hand-off"
ELSEWHERE_LINE = "[pelko-signin] signed out elsewhere: clearing this app's cookies and showing the sign-in wall"
# Two periods of the signed-out watch and some: long enough for a watch that
# acts again on a marker it has already acted on to show it.
TWO_WATCH_PERIODS = 2 * 1.5 + 1.0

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


def signin_dir_hash(text):
    """The sign-in folder's hash of HOME: 64-bit FNV-1a, its low 32 bits."""
    h = 0x84222325
    for byte in text.encode("utf-8"):
        h = ((h ^ byte) * 0x1B3) & 0xFFFFFFFF
    return "%08x" % h


def delete_record():
    subprocess.run(["secret-tool", "clear", "service", SERVICE, "username", "shared"], timeout=harness.DEADLINE)


class SigninTest(SigninCase):
    def setUp(self):
        super().setUp()
        delete_record()
        self.addCleanup(delete_record)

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
                # The page sets a cookie before its call; the reload must find none.
                start = panel(run_id, cookie="watch", calls=[["pelko_signin_state", {}]]) + suffix
                run = self.start(start)
                signin_dir = run.env["PELKO_SIGNIN_DIR"]
                self.wait_results(run, run_id, 2, "the first load and its call")
                self.assertIn("[pelko-signin] start: own sign-in (no-record)", self.signin_lines(run))
                marker = os.path.join(signin_dir, "signed-out-at")
                with open(marker, "w") as f:
                    f.write("%d\n" % (2 ** 62))
                harness.wait_for(lambda: run.check_alive() or len(self.loads(run_id)) >= 2,
                                 "the main window to load the start address again")
                # A watch that forgot what it acted on reloads at every period.
                time.sleep(TWO_WATCH_PERIODS)
                loads = self.loads(run_id)
                self.assertEqual(len(loads), 2, "the marker was acted on more than once")
                self.assertEqual(loads[1]["href"], start)
                self.assertEqual(loads[1]["cookie"], "", "the browsing data was not cleared")
                self.assertEqual(self.signin_lines(run).count(ELSEWHERE_LINE), 1)
                run.stop()

    def test_a_marker_that_is_no_file_neither_blocks_nor_signs_out(self):
        for kind in ("fifo", "folder", "link"):
            with self.subTest(kind=kind):
                self.service.control("reset", {})
                self.service.route(path=RESULT_PATH, status=204)
                signin_dir = tempfile.mkdtemp(prefix="pelko-e2e-signin-")
                self.addCleanup(shutil.rmtree, signin_dir, True)
                marker = os.path.join(signin_dir, "signed-out-at")
                target = os.path.join(signin_dir, "elsewhere")
                with open(target, "w") as f:
                    f.write("5\n")
                if kind == "fifo":
                    os.mkfifo(marker)
                elif kind == "folder":
                    os.mkdir(marker)
                else:
                    os.symlink(target, marker)
                run_id = "odd-" + kind
                calls = [["pelko_signin_state", {}], ["wait_go"], ["pelko_signin_state", {}]]
                run = self.start(panel(run_id, calls=calls), env={"PELKO_SIGNIN_DIR": signin_dir})
                # The start-up read runs on the main thread before the window.
                self.wait_results(run, run_id, 2, "the first load and its call")
                with open(target, "w") as f:
                    f.write("%d\n" % (2 ** 62))  # what a followed link would read
                time.sleep(TWO_WATCH_PERIODS)
                self.service.route(path="/signin/go", status=200)
                after = self.call_result(run, run_id, 2, "a call after the watch ran")
                self.assertEqual(after["outcome"], {"ok": True, "value": {"signed_in": False}})
                self.assertEqual(len(self.loads(run_id)), 1)
                self.assertNotIn(ELSEWHERE_LINE, self.signin_lines(run))
                run.stop()

    def test_a_group_writable_folder_of_this_user_is_read_alike_at_start_and_by_the_watch(self):
        # The fallback folder in the temporary folder, made by another
        # application of this user under umask 002, holding an old sign-out.
        tmp = tempfile.mkdtemp(prefix="pelko-e2e-tmp-")
        self.addCleanup(shutil.rmtree, tmp, True)
        signin_dir = os.path.join(tmp, "pelko-signin-" + signin_dir_hash(os.environ["HOME"]))
        os.mkdir(signin_dir)
        os.chmod(signin_dir, 0o775)
        with open(os.path.join(signin_dir, "signed-out-at"), "w") as f:
            f.write("%d\n" % int(time.time() * 1000))
        run_id = "umask"
        run = self.start(panel(run_id), env={"PELKO_SIGNIN_DIR": "", "XDG_RUNTIME_DIR": "", "TMPDIR": tmp})
        self.wait_results(run, run_id, 1, "the first load")
        time.sleep(TWO_WATCH_PERIODS)
        self.assertEqual(len(self.loads(run_id)), 1)
        self.assertNotIn(ELSEWHERE_LINE, self.signin_lines(run))
        self.assertEqual(stat.S_IMODE(os.stat(signin_dir).st_mode), 0o700)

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

        # Forget here: the record goes, the cookies go, the window returns to
        # the built-in panel address, and this shell's own watch stays quiet.
        forget = panel("forget", cookie="forget", calls=[["pelko_signin_forget_here", {}]])
        run2 = self.start(forget)
        harness.wait_for(lambda: stored_record() == "" and run2.reports(), "the record to go and the panel to load")
        probe = run2.wait_report("probe", "the built-in panel address", href=harness.DEFAULT_START_URL)
        self.assertEqual(probe["href"], harness.DEFAULT_START_URL)
        [panel_request] = self.requests_for("/app/quorel")
        self.assertNotIn("cookie", [h[0].lower() for h in panel_request["headers"]], "the cookies were not cleared")
        time.sleep(TWO_WATCH_PERIODS)
        lines = self.signin_lines(run2)
        self.assertIn("[pelko-signin] forget: record removed", lines)
        self.assertIn("[pelko-signin] forget: this app clears its cookies now", lines)
        self.assertNotIn(ELSEWHERE_LINE, lines)
        self.assertEqual(len(self.loads("forget")), 1)
        self.assertEqual(len(self.requests_for("/app/quorel")), 1)
        self.assertTrue(os.path.exists(os.path.join(run2.env["PELKO_SIGNIN_DIR"], "signed-out-at")))

if __name__ == "__main__":
    unittest.main()
