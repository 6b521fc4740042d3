"""The base of the end-to-end test cases: one page service per test class,
and shell runs that are always cleaned up."""

import unittest

import harness


class ShellTestCase(unittest.TestCase):
    service = None

    @classmethod
    def setUpClass(cls):
        cls.service = harness.PageService()

    @classmethod
    def tearDownClass(cls):
        if cls.service is not None:
            cls.service.stop()

    def start_shell(self, *args, **kwargs):
        run = harness.ShellRun(self.service, args=args, **kwargs)
        self.addCleanup(run.stop)
        return run

    def assert_closes_with_zero(self, run):
        """Closes the main window as a user does; the shell and its WebKit
        processes must all end, the shell with exit code 0."""
        run.close_window(run.window())
        self.assertEqual(run.wait_exit(), 0, run.read_stderr())
        harness.wait_for(lambda: not run.group_members(), "the WebKit processes to end")
