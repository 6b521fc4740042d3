"""The start address from the command line: accepted on the panel's host and
https only, and then kept exactly as typed."""

import unittest

import harness
from e2e_case import ShellTestCase


class StartAddressTest(ShellTestCase):
    def test_an_address_on_the_panel_host_is_loaded_and_kept_as_typed(self):
        cases = [
            # typed, the address the page is at
            ("https://app.pelko.ir/e2e/probe.html?a=1&b=two", "https://app.pelko.ir/e2e/probe.html?a=1&b=two"),
            # The host as the parser gives it decides; the text keeps its capitals.
            ("https://APP.Pelko.IR/e2e/probe.html?caps=1", "https://app.pelko.ir/e2e/probe.html?caps=1"),
            # A scheme in capitals too: the window still loads the address.
            ("HTTPS://APP.PELKO.IR/e2e/probe.html?caps=2", "https://app.pelko.ir/e2e/probe.html?caps=2"),
            ("https://app.pelko.ir:443/e2e/probe.html?port=1#top", "https://app.pelko.ir/e2e/probe.html?port=1#top"),
            # A "%" that starts no escape, a bad escape and an escape that is
            # no UTF-8 are kept by the URL Standard, so the window loads them.
            ("https://app.pelko.ir/e2e/probe.html?q=50%", "https://app.pelko.ir/e2e/probe.html?q=50%"),
            ("https://app.pelko.ir/e2e/probe.html?q=%zz", "https://app.pelko.ir/e2e/probe.html?q=%zz"),
            ("https://app.pelko.ir/e2e/probe.html?q=caf%E9", "https://app.pelko.ir/e2e/probe.html?q=caf%E9"),
            # Outer blanks and tabs are no part of an address.
            (" \thttps://app.pelko.ir/e2e/probe.html?lead=1", "https://app.pelko.ir/e2e/probe.html?lead=1"),
            # Quotes and backslashes must still give a well-formed script.
            ('https://app.pelko.ir/e2e/probe.html?q="x\\y', None),
        ]
        for typed, href in cases:
            with self.subTest(typed=typed):
                run = self.start_shell(typed)
                probe = run.wait_report("probe")
                self.assertEqual(probe["panel_url"], typed)
                if href is not None:
                    self.assertEqual(probe["href"], href)
                else:
                    self.assertTrue(probe["href"].startswith("https://app.pelko.ir/e2e/probe.html?q="), probe["href"])
                run.stop()

    def test_any_other_first_argument_gives_the_built_in_panel_address(self):
        for typed in ["http://app.pelko.ir/e2e/probe.html", "https://www.pelko.ir/e2e/probe.html",
                      "https://app.pelko.ir.example/e2e/probe.html", "app.pelko.ir/e2e/probe.html", ""]:
            with self.subTest(typed=typed):
                run = self.start_shell(typed)
                probe = run.wait_report("probe")
                self.assertEqual(probe["href"], harness.DEFAULT_START_URL)
                self.assertEqual(probe["panel_url"], harness.DEFAULT_START_URL)
                run.stop()


if __name__ == "__main__":
    unittest.main()
