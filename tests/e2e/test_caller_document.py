"""Whose address a page call is checked against: the document that made the
call, in the real shell with the program's own access table.

A foreign page in the main window that starts a navigation to a granted
address keeps calling granted commands until it is replaced; none of them
may be answered as if the granted page had made it, through a server
redirect or a script navigation alike. A granted page that moves within its
host stays granted, and a foreign page that replaces it is refused from its
first call."""

import json
import unittest
import urllib.parse

import grant_results as gr
import harness
import test_signin as signin
from e2e_case import ShellTestCase

IDENTIFIER = "io.pelko.desktop.quorel"
FOREIGN = "elsewhere.example"
GRANTED = {"ok": True, "value": IDENTIFIER}
# What the foreign page calls (pages/grants/leave.js).
CALLS = ("plugin:app|identifier", "pelko_app_ready", "pelko_signin_state", "pelko_signin_mint")
# The slow answer of the granted page: the foreign document stays in the
# window for this long after its navigation was redirected.
LANDING_DELAY = 3.0
REDIRECT_DELAY = 0.5
LANDING_BODY = ('<!doctype html><meta charset="utf-8"><script src="/grants/report.js"></script>'
                '<script src="/grants/first-call.js"></script><p>landed</p>')


class CallerDocumentTest(ShellTestCase):
    def setUp(self):
        self.service.control("reset", {})
        gr.prepare(self.service)
        # Everything a mint needs to succeed, should one get through.
        self.service.route(path="/api/sso/ticket", status=200, json={"ticket": signin.TICKET})
        self.service.route(path="/api/sso/client-session", status=200,
                           json={"user": {"id": "foreign-user"}, "token": "t", "refreshToken": signin.NEW_REFRESH})
        signin.delete_record()
        self.addCleanup(signin.delete_record)

    def start(self, start):
        flags = ["--https-ca=" + self.service.ca,
                 "--https-resolve=app.pelko.ir:443:127.0.0.1:%d" % self.service.port]
        flags += gr.accept_cert_flags(self.service, FOREIGN)
        return self.start_shell(start, driver_flags=flags)

    def slow_landing(self, name, host, **params):
        path = "/grants/slow-" + name
        self.service.route(path=path, status=200, delay_head=LANDING_DELAY, body=LANDING_BODY,
                           headers={"Content-Type": "text/html; charset=utf-8"})
        return "https://%s%s?%s" % (host, path, urllib.parse.urlencode(params))

    def assert_redirect_window_refused(self, name, target_host, redirected):
        leave_run, landed_run, collect_run = (gr.new_run(name + part) for part in ("", "-landed", "-collect"))
        collect = gr.page(FOREIGN, "collect", run=collect_run, of=leave_run)
        to = landing = self.slow_landing(name, target_host, run=landed_run, next=collect)
        if redirected:
            # The foreign server answers, after a while, with a redirect to
            # the granted address.
            bounce = "/grants/bounce-" + name
            self.service.route(path=bounce, status=302, delay_head=REDIRECT_DELAY, redirect=landing)
            to = "https://%s%s" % (FOREIGN, bounce)
        leave = gr.page(FOREIGN, "leave", run=leave_run, to=to)
        # The main window reaches the foreign page from a granted one.
        run = self.start(gr.page(harness.SERVICE_HOST, "probe", run=gr.new_run(name + "-start"), next=leave))

        landed = gr.wait_result(run, landed_run, "the granted page to replace the foreign one")
        self.assertEqual(landed["first"], GRANTED)
        tally = gr.wait_result(run, collect_run, "the foreign page's tally")["tally"]
        # The foreign page called all through the window, until long after
        # its navigation had been redirected.
        self.assertGreater(tally["last_t"], REDIRECT_DELAY * 1000 + 1500, tally)
        refused = {name + " -> " + json.dumps({"ok": False, "value": gr.refusal(name)}, separators=(",", ":"))
                   for name in CALLS}
        self.assertEqual(set(tally["seen"]), refused, tally)
        self.assertEqual([r["path"] for r in self.service.requests() if r["path"].startswith("/api/")], [])
        self.assertEqual(signin.stored_record(), "")

    def test_redirect_to_the_service_host(self):
        self.assert_redirect_window_refused("app", harness.SERVICE_HOST, redirected=True)

    def test_redirect_to_the_sibling_host(self):
        self.assert_redirect_window_refused("www", harness.SIBLING_HOST, redirected=True)

    def test_script_navigation_to_a_slow_granted_page(self):
        self.assert_redirect_window_refused("script", harness.SERVICE_HOST, redirected=False)

    def test_moves_within_the_granted_host_stay_granted_and_a_foreign_document_is_refused(self):
        moves_run, foreign_run = gr.new_run("moves"), gr.new_run("foreign")
        foreign = gr.page(FOREIGN, "first-call", run=foreign_run, back=1)
        start = gr.page(harness.SERVICE_HOST, "moves", run=moves_run, next=foreign)
        run = self.start(start)

        steps = gr.wait_result(run, moves_run, "the moves of the granted page")["steps"]
        own = [GRANTED, {"ok": True, "value": None}]
        base = "https://%s/grants/" % harness.SERVICE_HOST
        self.assertEqual(steps, [
            {"name": "push", "moved": "yes", "href": base + "pushed/path?q=1", "outcomes": own},
            {"name": "replace", "moved": "yes", "href": base + "replaced?r=2#r", "outcomes": own},
            {"name": "fragment", "moved": "yes", "href": base + "replaced?r=2#fragment", "outcomes": own},
            {"name": "long", "moved": "yes", "href": "long:%d" % len(base + "long?" + "a" * (1 << 20)),
             "outcomes": own},
            {"name": "other origin", "moved": "SecurityError", "href": "long:%d" % len(base + "long?" + "a" * (1 << 20)),
             "outcomes": own},
            {"name": "back to the start", "moved": "yes", "href": start, "outcomes": own},
        ])
        first = gr.wait_result(run, foreign_run, "the foreign page's first call")
        self.assertEqual(first["href"], foreign)
        self.assertEqual(first["first"], {"ok": False, "value": gr.refusal("plugin:app|identifier")})
        # Back in the granted page, from the back-forward cache or loaded
        # anew, its calls are granted again.
        back = gr.wait_result(run, moves_run + ":back", "the granted page shown again")
        self.assertEqual(back["href"], start)
        self.assertEqual(back["outcomes"], own)


if __name__ == "__main__":
    unittest.main()
