"""The main window as the window manager sees it, and how closing it ends
the process."""

import unittest

import harness
from e2e_case import ShellTestCase

MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}


class MainWindowTest(ShellTestCase):
    def test_maximized_and_titled_with_the_display_name(self):
        cases = [
            ({"LANGUAGE": "en_US"}, "Quorel"),
            ({"LANGUAGE": "fa_IR"}, "کورل"),
            ({"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": "fa_IR.UTF-8"}, "کورل"),
            ({"LANGUAGE": "ar_EG"}, "Quorel"),
        ]
        for env, title in cases:
            with self.subTest(env=env):
                run = self.start_shell(env=env)
                window = run.window()
                harness.wait_for(lambda: MAXIMIZED <= run.window_state(window), "the main window to be maximized")
                self.assertEqual(run.window_name(window), title)
                # The window shows the page it was made for.
                run.wait_report("probe")
                run.stop()

    def test_closing_the_window_ends_the_process_with_zero(self):
        run = self.start_shell()
        run.wait_report("probe")
        self.assert_closes_with_zero(run)


if __name__ == "__main__":
    unittest.main()
