"""The speech bridge in the real shell: the panel's speech messages become
the shell's speech commands. The commands are the test driver's stand-ins,
which record their arguments and say whether speech is available; the
program's own access table decides who may call them."""

import unittest

import harness
from e2e_case import ShellTestCase

PAGE = "https://app.pelko.ir/bridge/speech.html?mode="
FOREIGN_HOST = "e2e-foreign.example"
AVAILABLE = {"PELKO_E2E_SPEECH": "available"}
UNAVAILABLE = {"PELKO_E2E_SPEECH": "unavailable"}

LONG = "   " + "x" * 395 + "  " + "y" * 100
# Speak messages (their fields besides the type) and the tts_speak arguments
# each must give, or None when it must give no call.
SPEAK_CASES = [
    # Cut to 400 code units first, then trimmed.
    ({"text": LONG}, {"text": "x" * 395, "lang": "fa-IR", "rate": 1}),
    ({"text": "hello", "lang": "en-US", "rate": 2}, {"text": "hello", "lang": "en-US", "rate": 2}),
    ({"text": "slow", "lang": "", "rate": 0.5}, {"text": "slow", "lang": "", "rate": 0.5}),
    ({"text": "rate zero", "rate": 0}, {"text": "rate zero", "lang": "fa-IR", "rate": 1}),
    ({"text": "negative", "rate": -1}, {"text": "negative", "lang": "fa-IR", "rate": 1}),
    ({"text": "too fast", "rate": 2.5}, {"text": "too fast", "lang": "fa-IR", "rate": 1}),
    ({"text": "rate as text", "rate": "1"}, {"text": "rate as text", "lang": "fa-IR", "rate": 1}),
    ({"text": "lang not text", "lang": 5}, {"text": "lang not text", "lang": "fa-IR", "rate": 1}),
    ({"text": " \n\t  "}, None),
    ({"text": 42}, None),
    ({}, None),
    ({"text": "x" * 399 + "\U0001F600tail"}, {"text": "x" * 399, "lang": "fa-IR", "rate": 1}),
]


def speech_calls(run):
    return [(r["command"], r["args"]) for r in run.reports() if r.get("kind") == "speech"]


class SpeechBridgeTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.service.route(path="/bridge/speech-cases.json", json=[fields for fields, _ in SPEAK_CASES])

    def wait_speech(self, run, text):
        return harness.wait_for(lambda: run.check_alive() or any(
            c == "tts_speak" and a.get("text") == text for c, a in speech_calls(run)), "tts_speak of %r" % text)

    def test_speak_messages_reach_tts_speak_cut_trimmed_and_defaulted(self):
        run = self.start_shell(PAGE + "speak", env=AVAILABLE)
        self.assertEqual(run.wait_report("ping-result")["pongs"], 1)
        self.wait_speech(run, "end")
        expected = [("tts_available", {})]
        expected += [("tts_speak", args) for _, args in SPEAK_CASES if args is not None]
        # The stop sent before any probe did nothing; the one after it stops.
        expected += [("tts_stop", {}), ("tts_speak", {"text": "end", "lang": "fa-IR", "rate": 1})]
        self.assertEqual(speech_calls(run), expected)

    def test_a_ping_is_answered_only_when_speech_is_available(self):
        for env, pongs in [(AVAILABLE, 1), (UNAVAILABLE, 0)]:
            with self.subTest(env=env):
                run = self.start_shell(PAGE + "ping", env=env)
                self.assertEqual(run.wait_report("ping-result")["pongs"], pongs)
                done = run.wait_report("done")
                self.assertEqual(done["pongs"], pongs)
                calls = speech_calls(run)
                if pongs:
                    # Available: "unheard" is spoken and the stop goes through.
                    self.assertEqual(calls, [("tts_available", {}),
                                             ("tts_speak", {"text": "unheard", "lang": "fa-IR", "rate": 1}),
                                             ("tts_stop", {})])
                else:
                    # Asked once per document; nothing spoken or stopped.
                    self.assertEqual(calls, [("tts_available", {})])
                    pong_reports = [r for r in run.reports() if r.get("kind") == "pong"]
                    self.assertEqual(pong_reports, [])
                run.stop()

    def test_a_ping_from_a_frame_of_another_site_gets_nothing(self):
        frames = ["https://www.pelko.ir", "https://" + FOREIGN_HOST]
        query = "".join("&frame=" + f for f in frames)
        run = self.start_shell(PAGE + "frames" + query, env=AVAILABLE,
                               driver_flags=["--accept-cert=%s=%s" % (FOREIGN_HOST, self.service.cert)])
        self.assertEqual(run.wait_report("ping-result")["pongs"], 1)
        answers = {}
        for origin in frames:
            answers[origin] = run.wait_report("frame-pongs", "the answer of the %s frame" % origin,
                                              origin=origin)["pongs"]
        # A sibling host of the maker's domain is answered; the other site not.
        self.assertEqual(answers, {"https://www.pelko.ir": 1, "https://" + FOREIGN_HOST: 0})
        self.assertEqual(speech_calls(run), [("tts_available", {})])

    def test_a_second_run_of_the_script_adds_no_second_listener(self):
        run = self.start_shell(PAGE + "second-run", env=AVAILABLE)
        self.assertEqual(run.wait_report("ping-result")["pongs"], 1)
        second = run.wait_report("second-run")
        self.assertIsNone(second["threw"])
        self.assertEqual(second["listeners_added"], 0)
        self.assertTrue(second["same_scope_target"])
        self.assertTrue(second["desktop"])
        self.wait_speech(run, "end")
        self.assertEqual(speech_calls(run), [
            ("tts_available", {}),
            ("tts_speak", {"text": "once", "lang": "fa-IR", "rate": 1}),
            ("tts_speak", {"text": "end", "lang": "fa-IR", "rate": 1}),
        ])


if __name__ == "__main__":
    unittest.main()
