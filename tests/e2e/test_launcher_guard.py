"""The launcher guard in the real shell: the main window that lands on the
platform's launcher entry page of its own site goes back to the start
address, a limited number of times, and never from an iframe."""

import json
import os
import re
import unittest
from urllib.parse import quote

import harness
from e2e_case import ShellTestCase

BRIDGE_PAGES = os.path.join(harness.PAGES, "bridge")
PANEL_PATH = "/app/quorel"
ENTRY_PATHS = ("/", "/index.html", "/index.htm", "/home")
BOUNCE_RECORD = re.compile(r'^\{"n":(\d+),"t":(\d+)\}$')


def start_address(**params):
    """The built-in panel address with the panel page's instructions added."""
    extra = "".join("&%s=%s" % (k, quote(v, safe="")) for k, v in params.items())
    return harness.DEFAULT_START_URL + extra


def target(address):
    """What the service sees of a top-level load of `address`."""
    return address.split(harness.SERVICE_HOST, 1)[1]


class LauncherGuardTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for path, page in [(PANEL_PATH, "guard-panel.html")] + [(p, "guard-entry.html") for p in ENTRY_PATHS]:
            with open(os.path.join(BRIDGE_PAGES, page), encoding="utf-8") as f:
                cls.service.route(path=path, body=f.read(),
                                  headers={"Content-Type": "text/html; charset=utf-8", "Cache-Control": "no-store"})

    def setUp(self):
        self.service.control("clear", {})

    def page_loads(self):
        """Targets of the top-level pages asked for so far (the panel and
        the entry pages), in order."""
        paths = (PANEL_PATH,) + ENTRY_PATHS
        return [r["target"] for r in self.service.requests()
                if r["method"] == "GET" and r["host"] == harness.SERVICE_HOST and r["path"] in paths]

    def start_panel(self, **params):
        start = start_address(**params)
        run = self.start_shell(start)
        panel = run.wait_report("panel", "the panel page", href=start)
        return run, start, panel

    def test_bounces_from_an_entry_page_back_to_the_start_address_three_times_within_15_s(self):
        for entry in ENTRY_PATHS:
            with self.subTest(entry=entry):
                self.service.control("clear", {})
                run, start, panel = self.start_panel(go=entry)
                self.assertIsNone(panel["record"])
                # The fourth visit of the entry page is the one that stays.
                stayed = run.wait_report("entry", "the entry page to stay", visits=4)
                self.assertEqual(stayed["href"], "https://app.pelko.ir" + entry)
                self.assertTrue(stayed["top"])
                record = BOUNCE_RECORD.match(stayed["record"] or "")
                self.assertIsNotNone(record, stayed["record"])
                self.assertEqual(record.group(1), "3")
                # Each bounce replaced the entry page by exactly the start
                # address; nothing was loaded after the fourth visit.
                self.assertEqual(self.page_loads(), [target(start), entry] * 4)
                run.stop()

    def test_a_sign_in_route_on_an_entry_page_stays(self):
        for entry in ["/?auth=1", "/home?ticket=t-1&x=y"]:
            with self.subTest(entry=entry):
                self.service.control("clear", {})
                run, start, _ = self.start_panel(go=entry)
                stayed = run.wait_report("entry", "the entry page", visits=1)
                self.assertEqual(stayed["href"], "https://app.pelko.ir" + entry)
                # A guard that bounced would have stored its first bounce.
                self.assertIsNone(stayed["record"])
                self.assertEqual(self.page_loads(), [target(start), entry])
                run.stop()

    def test_counts_in_the_address_when_session_storage_cannot_be_used(self):
        for storage, record in [("full", None), ("not-json", "{")]:
            with self.subTest(storage=storage):
                self.service.control("clear", {})
                run, start, panel = self.start_panel(go="/", storage=storage)
                if storage == "full":
                    self.assertTrue(panel["storing_throws"], "session storage is not full")
                stayed = run.wait_report("entry", "the entry page with qvb=2", href="https://app.pelko.ir/?qvb=2")
                self.assertEqual(stayed["record"], record)
                self.assertEqual(self.page_loads(), [
                    target(start), "/",
                    target(start) + "&qvb=1", "/?qvb=1",
                    target(start) + "&qvb=2", "/?qvb=2",
                ])
                run.stop()

    def test_an_iframe_never_bounces(self):
        run, start, _ = self.start_panel(frame="/")
        loaded = run.wait_report("entry", "the entry page in the iframe")
        self.assertFalse(loaded["top"])
        self.assertEqual(loaded["href"], "https://app.pelko.ir/")
        # The shell gives frames no script of its own ...
        self.assertFalse(loaded["guard_installed"])
        result = run.wait_report("frame-guard")
        self.assertEqual(result["before"], {"panel_url": "undefined", "guard": "undefined", "bridge": "undefined"})
        # ... and the script run in one stays put, although it would send a
        # top frame at this address back to the start address.
        self.assertTrue(result["guard_ran"])
        self.assertEqual(result["scope_target"], start)
        self.assertEqual(result["frame_href"], "https://app.pelko.ir/")
        self.assertIsNone(result["record"])
        self.assertEqual(self.page_loads(), [target(start), "/"])


if __name__ == "__main__":
    unittest.main()
