"""Texts a page call carries: a broken surrogate pair (which JSON.stringify
writes as a lone escape) is read as U+FFFD, so the call is answered instead
of being dropped."""

import unittest

import grant_results as gr
import steps_page
from e2e_case import ShellTestCase


class PageCallTextTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        gr.prepare(cls.service)

    def test_a_call_with_a_lone_surrogate_is_answered(self):
        run_id = gr.new_run("call-text")
        args = {"broken": "a\ud83d", "low": "\ude00b", "pair": "\U0001F600"}
        run = self.start_shell(steps_page.address(run_id, [["test_echo", args]]), env={"PELKO_SHARED_SIGNIN": "0"})
        report = gr.wait_result(run, run_id)
        steps_page.assert_results(self, report, [
            ("test_echo", args, {"ok": True, "value": {"broken": "a\ufffd", "low": "\ufffdb", "pair": "\U0001F600"}}),
        ])
        run.stop()


if __name__ == "__main__":
    unittest.main()
