"""Event listening through the page API under the program's own access
table, across windows, and a cross-origin frame that finds no way to call
the shell."""

import unittest

import grant_results as gr
import harness
from e2e_case import ShellTestCase

PROGRESS = {"received": 5, "total": 10, "percent": 50}


class PageEventsTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        gr.prepare(cls.service)

    def test_listeners_receive_events_in_granted_windows_only(self):
        main_run, battle_run, game_run = gr.new_run("main"), gr.new_run("battle"), gr.new_run("game")
        opened = [
            ["pelko-game", gr.page(harness.SERVICE_HOST, "events", role="listener", run=game_run)],
            ["pelko-battle-1", gr.page(harness.SERVICE_HOST, "events", role="listener", run=battle_run)],
        ]
        start = gr.page(harness.SERVICE_HOST, "events", role="main", run=main_run, open=opened,
                        **{"await": battle_run})
        run = self.start_shell(start)

        refused = gr.wait_result(run, game_run, "the game window's listen to be answered")
        self.assertEqual(refused, {"run": game_run, "listen_error": gr.refusal("plugin:event|listen")})
        for run_id, window in ((main_run, "main"), (battle_run, "pelko-battle-1")):
            with self.subTest(window=window):
                got = gr.wait_result(run, run_id, "the event in window " + window)["got"]
                self.assertEqual(got["event"], "pelko://update-progress")
                self.assertEqual(got["payload"], PROGRESS)
                self.assertIsInstance(got["id"], int)
        # One delivery per listener, and none to the refused window.
        by_run = {}
        for body in gr.reports(self.service):
            by_run.setdefault(body["run"], []).append(body)
        self.assertEqual(len(by_run[main_run]), 1)
        self.assertEqual(len(by_run[battle_run]), 1)
        self.assertEqual(by_run[game_run], [refused])


class CrossOriginFrameTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        gr.prepare(cls.service)

    def test_a_cross_origin_frame_cannot_call_anything(self):
        run_id = gr.new_run("framed")
        # The frame is on a host that the access table grants: only its being
        # another origin than the top page keeps it out.
        frame = "https://%s/grants/frame.html" % harness.SIBLING_HOST
        run = self.start_shell(gr.page(harness.SERVICE_HOST, "framed", run=run_id, frame=frame))
        report = gr.wait_result(run, run_id, "the top page's report")

        seen = report["frame"]
        self.assertEqual(seen["origin"], "https://" + harness.SIBLING_HOST)
        self.assertEqual(seen["sender_origin"], "https://" + harness.SIBLING_HOST)
        # No page API of its own, none reachable in the top page.
        self.assertEqual(seen["ipc"], "undefined")
        self.assertEqual(seen["top_ipc"], "SecurityError")
        self.assertEqual(seen["parent_invoke"], "SecurityError")
        # The message channel is within its reach, so the forged emits went
        # to the real channel; not one of them came through.
        self.assertTrue(seen["channel"])
        self.assertEqual(seen["forged"], 4)
        self.assertEqual(report["received"], [{"from": "top"}])


if __name__ == "__main__":
    unittest.main()
