"""The offline page in the real shell: shown when the main window cannot
reach the service, read as a screen reader reads it, and left by its retry
for exactly the start address once the service answers again."""

import time
import unittest

import harness
import screen_reader
from restartable_service import RestartableService

ERROR_LINE = "کدِ خطا · error "
PERSIAN_LINE = "به کارسازِ پلکو دسترسی نیست. پیوندِ اینترنت را بررسی کنید؛ هر ده ثانیه خودمان دوباره میکوشیم."
ENGLISH_LINE = "The Pelko server cannot be reached. Check the internet connection — we retry every 10 seconds."
RETRY_LABEL = "دوباره بکوش · Retry"
# WebView2's numbers for a connection that cannot be made, and for one that
# never answers.
CANNOT_CONNECT = 12
TIMEOUT = 7
# How long the shell waits for a first reply to a navigation.
REPLY_BOUND = 30


def wait_offline_page(run, title):
    """The offline page as a screen reader finds it, once it shows."""
    seen = {}

    def shown():
        run.check_alive()
        page = screen_reader.read_page(run.pid)
        seen["page"] = page
        if page and page["title"] == title and any(n["text"].startswith(ERROR_LINE) for n in page["nodes"]):
            return page
        return None

    try:
        return harness.wait_for(shown, "the offline page", interval=0.2)
    except AssertionError as e:
        raise AssertionError("%s; the window shows:\n%s" % (e, screen_reader.page_texts(seen.get("page"))))


def page_loads(service, path):
    return [r["target"] for r in service.requests() if r["method"] == "GET" and r["path"] == path]


class OfflinePageTest(unittest.TestCase):
    def setUp(self):
        self.service = RestartableService()
        self.addCleanup(self.service.close)

    def start_shell(self, *args, **kwargs):
        run = harness.ShellRun(self.service, args=args, **kwargs)
        self.addCleanup(run.stop)
        return run

    def assert_offline_page(self, page, title, status=CANNOT_CONNECT):
        texts = [n["text"] for n in page["nodes"]]
        headings = [n["text"] for n in page["nodes"] if n["role"] == "heading"]
        buttons = [n["name"] for n in page["nodes"] if n["role"] == "push button"]
        self.assertEqual(headings, [title], screen_reader.page_texts(page))
        self.assertIn(PERSIAN_LINE, texts)
        self.assertIn(ENGLISH_LINE, texts)
        self.assertEqual(buttons, [RETRY_LABEL])
        self.assertIn(ERROR_LINE + str(status), texts)

    def test_the_service_down_at_start_shows_the_page_and_its_retry_loads_the_start_address(self):
        typed = "https://app.pelko.ir/e2e/probe.html?a=1&b=\"x\"&c='y'&d=</script>&e=\\"
        cases = [
            # environment, shell arguments, title, the address the retry loads
            ({"LANGUAGE": "en_US"}, [], "Quorel", harness.DEFAULT_START_URL),
            # "&", quotes, a backslash and "</script>" reach the page's
            # script and the retry unchanged.
            ({"LANGUAGE": "fa_IR"}, [typed], "کورل",
             "https://app.pelko.ir/e2e/probe.html?a=1&b=%22x%22&c=%27y%27&d=%3C/script%3E&e=\\"),
        ]
        for env, args, title, loaded in cases:
            with self.subTest(title=title, args=args):
                self.service.stop()
                run = self.start_shell(*args, env=env)
                self.assert_offline_page(wait_offline_page(run, title), title)

                self.service.start()
                probe = run.wait_report("probe", "the start address loaded by the retry")
                self.assertEqual(probe["href"], loaded)
                self.assertEqual(probe["panel_url"], args[0] if args else harness.DEFAULT_START_URL)
                path = loaded.split(harness.SERVICE_HOST, 1)[1].split("?", 1)[0]
                self.assertEqual(page_loads(self.service, path), [loaded.split(harness.SERVICE_HOST, 1)[1]])
                run.stop()

    def test_a_failed_link_shows_the_page_and_its_retry_goes_to_the_start_address(self):
        start = "https://app.pelko.ir/bridge/link-panel.html?standalone=1&sv=1.1.0.15"
        self.service.start()
        run = self.start_shell(start)
        run.wait_report("link-panel", "the panel's first visit", visit=1, href=start)
        # The panel follows its link once the service is gone.
        self.service.stop()
        self.assert_offline_page(wait_offline_page(run, "Quorel"), "Quorel")

        self.service.start()
        run.wait_report("link-panel", "the panel loaded by the retry", visit=2, href=start)
        self.assertEqual(page_loads(self.service, "/bridge/link-panel.html"), [start.split(harness.SERVICE_HOST, 1)[1]])
        self.assertEqual(page_loads(self.service, "/bridge/elsewhere.html"), [])

    def test_a_download_or_a_link_the_engine_does_not_show_leaves_the_panel_in_place(self):
        self.service.start()
        for follow in ["download", "mailto", "tel", "ftp"]:
            with self.subTest(follow=follow):
                start = "https://app.pelko.ir/bridge/action-panel.html?follow=" + follow
                run = self.start_shell(start)
                first = run.wait_report("action-panel", "the panel's first visit", visit=1)
                # The same document still answers after the offline page's
                # retry would have replaced it.
                alive = run.wait_report("action-panel-alive", "the panel, 12 s later", visit=1)
                self.assertEqual(alive["token"], first["token"])
                self.assertEqual([r for r in run.reports() if r.get("visit") != 1], [])
                if follow == "download":
                    self.assertEqual(len(page_loads(self.service, "/bridge/download.bin")), 1)
                run.stop()

    def test_a_service_that_never_answers_shows_the_page_with_the_time_out_status(self):
        probe = "/e2e/probe.html?stalled=1"
        cases = [
            # A proxy that takes the connection and never answers CONNECT.
            ("silent proxy", self.service.start_silent, self.service.stop_silent),
            # A service whose reply head never comes.
            ("no reply head", lambda: (self.service.start(), self.service.route(path="/e2e/probe.html",
                                                                                delay_head="forever")),
             lambda: self.service.forget_routes()),
        ]
        for name, stall, recover in cases:
            with self.subTest(name):
                # Whatever an earlier case left behind.
                self.service.stop_silent()
                self.service.stop()
                stall()
                started = time.monotonic()
                run = self.start_shell("https://app.pelko.ir" + probe)
                self.assert_offline_page(wait_offline_page(run, "Quorel"), "Quorel", TIMEOUT)
                self.assertGreaterEqual(time.monotonic() - started, REPLY_BOUND - 5)
                recover()
                if not self.service.running():
                    self.service.start()
                report = run.wait_report("probe", "the start address loaded by the retry")
                self.assertEqual(report["href"], "https://app.pelko.ir" + probe)
                run.stop()


if __name__ == "__main__":
    unittest.main()
