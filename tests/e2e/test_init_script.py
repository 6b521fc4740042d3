"""What the main window's initialization script puts into the page: the
start address and the boot language, before the page's own first script, in
the main frame only."""

import unittest

import harness
from e2e_case import ShellTestCase

PROBE = "https://app.pelko.ir/e2e/probe.html?frames=1"


class InitScriptTest(ShellTestCase):
    def test_globals_are_set_before_the_first_page_script_in_the_main_frame_only(self):
        run = self.start_shell(PROBE)
        probe = run.wait_report("probe")
        self.assertEqual(probe["href"], PROBE)
        self.assertTrue(probe["top"])
        self.assertFalse(probe["page_ran_before"])
        self.assertTrue(probe["panel_url_set"])
        self.assertEqual(probe["panel_url"], PROBE)
        self.assertTrue(probe["boot_lang_set"])
        # No `reg` on PATH: the boot language is the empty text.
        self.assertEqual(probe["boot_lang"], "")
        self.assertEqual(probe["ipc"], "object")

        for origin in ("https://app.pelko.ir", "https://www.pelko.ir"):
            with self.subTest(frame=origin):
                frame = run.wait_report("frame", "the %s frame's report" % origin, origin=origin)
                self.assertEqual(frame["sender_origin"], origin)
                self.assertFalse(frame["top"])
                self.assertFalse(frame["panel_url_set"])
                self.assertFalse(frame["boot_lang_set"])
                self.assertFalse(frame["bridge"])
                self.assertEqual(frame["ipc"], "undefined")

    def test_a_later_document_gets_them_again_with_the_start_address(self):
        start = "https://app.pelko.ir/e2e/probe.html?next=/e2e/probe.html%3Fsecond%3D1"
        run = self.start_shell(start)
        run.wait_report("probe", href=start)
        second = run.wait_report("probe", "the second document's report", href="https://app.pelko.ir/e2e/probe.html?second=1")
        self.assertFalse(second["page_ran_before"])
        self.assertEqual(second["panel_url"], start)
        self.assertEqual(second["boot_lang"], "")
        self.assertEqual(second["ipc"], "object")


if __name__ == "__main__":
    unittest.main()
