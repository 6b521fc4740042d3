"""The speech commands in the real shell, with stand-ins for `which` and
`spd-say` on PATH that record how the shell runs them."""

import shutil
import tempfile
import unittest

import grant_results as gr
import harness
import speech_fakes
import steps_page
from e2e_case import ShellTestCase

NULL = "/dev/null"
ARG_ERROR = steps_page.ARG_ERROR


class SpeechCommandsTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        gr.prepare(cls.service)

    def start(self, with_client, steps):
        folder = tempfile.mkdtemp(prefix="pelko-e2e-speech-")
        self.addCleanup(shutil.rmtree, folder, True)
        fakes = speech_fakes.SpeechFakes(folder, with_client)
        run_id = gr.new_run("speech")
        # No driver stand-ins: the shell's own commands answer.
        env = {"PATH": fakes.path(), "PELKO_SHARED_SIGNIN": "0"}
        run = self.start_shell(steps_page.address(run_id, steps), env=env)
        return fakes, run, run_id

    def assert_results(self, report, expected):
        steps_page.assert_results(self, report, expected)

    def test_speak_and_stop_run_the_client(self):
        ok = {"ok": True, "value": None}
        long_text = "x" * 399 + "\U0001F600" + "y" * 100
        cases = [
            ("tts_available", {}, {"ok": True, "value": True}),
            ("tts_speak", {"text": "hello", "lang": "fa-IR", "rate": 1.25}, ok),
            # Blank: nothing runs, not even the cancel.
            ("tts_speak", {"text": " \n\t\u3000 "}, ok),
            ("tts_speak", {"text": "-rf --help", "lang": "en_US"}, ok),
            ("tts_speak", {"text": long_text, "lang": "", "rate": 0}, ok),
            ("tts_stop", {}, ok),
            ("tts_speak", {"text": "  fast", "rate": 3}, ok),
            ("tts_speak", {"text": "rate as text", "rate": "1"}, ARG_ERROR),
            ("tts_speak", {"lang": "fa"}, ARG_ERROR),
            ("tts_speak", {"text": "lang", "lang": 5}, ARG_ERROR),
        ]
        fakes, run, run_id = self.start(True, [[c, a] for c, a, _ in cases])
        self.assert_results(gr.wait_result(run, run_id), cases)

        speaks = [["-r", "25", "-l", "fa", "--", "hello"],
                  ["-r", "0", "-l", "en", "--", "-rf --help"],
                  ["-r", "-90", "-l", "", "--", "x" * 399 + "\U0001F600"],
                  ["-r", "100", "--", "  fast"]]
        spoken = harness.wait_for(
            lambda: [c for c in fakes.calls("spd-say") if c["args"] != ["-C"]] if len(
                [c for c in fakes.calls("spd-say") if c["args"] != ["-C"]]) == len(speaks) else None,
            "the speaking runs")
        # Started without waiting, so only their set is certain, not their order.
        self.assertEqual(sorted(c["args"] for c in spoken), sorted(speaks))
        for c in spoken:
            self.assertEqual((c["out"], c["err"]), (NULL, NULL), c["args"])
        cancels = [c for c in fakes.calls("spd-say") if c["args"] == ["-C"]]
        # One before each of the four texts, one for the stop; all streams the shell's own.
        self.assertEqual(len(cancels), 5)
        for c in cancels:
            self.assertNotEqual(c["out"], NULL)
        # Looked up for every command that got past its arguments.
        whiches = fakes.calls("which")
        self.assertEqual([c["args"] for c in whiches], [["spd-say"]] * 7)
        for c in whiches:
            self.assertEqual((c["out"], c["err"]), (NULL, NULL))

    def test_without_the_client_and_the_cached_answer(self):
        go = "/steps/go-" + gr.new_run("speech")
        cases = [
            ("tts_available", {}, {"ok": True, "value": False}),
            ("tts_speak", {"text": "hi"}, {"ok": False, "value": "no tts backend"}),
            ("tts_speak", {"text": "   "}, {"ok": False, "value": "no tts backend"}),
            ("tts_stop", {}, {"ok": True, "value": None}),
            ("wait", go, {"ok": True, "value": None}),
            # The client exists now: availability stays as first probed,
            # speaking looks it up anew.
            ("tts_available", {}, {"ok": True, "value": False}),
            ("tts_speak", {"text": "now"}, {"ok": True, "value": None}),
        ]
        fakes, run, run_id = self.start(False, [[c, a] for c, a, _ in cases])
        harness.wait_for(lambda: run.check_alive() or len(fakes.calls("which")) == 4, "the first four look-ups")
        fakes.install_client()
        self.service.route(path=go, status=200, body="go")
        self.assert_results(gr.wait_result(run, run_id), cases)
        self.assertEqual(len(fakes.calls("which")), 5)
        harness.wait_for(lambda: len(fakes.calls("spd-say")) == 2, "the cancel and the speaking run")
        self.assertEqual(sorted(c["args"] for c in fakes.calls("spd-say")), [["-C"], ["-r", "0", "--", "now"]])


if __name__ == "__main__":
    unittest.main()
