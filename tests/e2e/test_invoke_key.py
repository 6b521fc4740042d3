"""Page calls that do not carry the shell's invoke key are dropped: the
command does not run and nothing answers."""

import unittest

from e2e_case import ShellTestCase


class InvokeKeyTest(ShellTestCase):
    def test_calls_without_the_right_key_are_dropped(self):
        run = self.start_shell("https://app.pelko.ir/e2e/forged.html")
        channel = run.wait_report("channel")
        # The forged calls went to the real channel, or this test proves nothing.
        self.assertTrue(channel["present"])
        # Genuine calls made after the forged ones (the main frame's and the
        # iframe's) are answered, so the forged ones were handled before them.
        run.wait_report("after-forged")
        run.wait_report("after-frame")
        forged = [r for r in run.reports() if r.get("kind") == "forged"]
        self.assertEqual(forged, [])


if __name__ == "__main__":
    unittest.main()
