"""The program's own access table, in the real shell: which window labels and
which page addresses may call the application's commands and the shell's
built-in ones, and what the dispatcher answers once a call is let through.

The driver runs with the program's real access authority (no --allow-all);
only its own test commands are open to the main window, and the grant pages
report through the test service, never through a test command."""

import unittest

import grant_results as gr
import harness
from e2e_case import ShellTestCase

OWN = "the application's own page"
IDENTIFIER = "io.pelko.desktop.quorel"
# Refused wherever they come from: a built-in command outside the default
# sets, and two near-copies of a granted name.
ALWAYS_REFUSED = ("plugin:window|set_size", "Pelko_app_ready", "pelko_app_ready ")
UNHANDLED = ("rilo_devtools", "rilo_private_window", "rilo_set_options")


def expected(kind):
    """How every call of probe.js settles for a caller of `kind`:
    "own"     the main window on the service's host;
    "granted" a granted window label and origin that is not the own page;
    "refused" a window label or origin that the table does not grant."""
    if kind == "refused":
        names = ("pelko_app_ready", "pelko_gate_show", "plugin:app|identifier") + UNHANDLED + ALWAYS_REFUSED
        return {name: {"ok": False, "value": gr.refusal(name)} for name in names}
    table = {name: {"ok": False, "value": gr.not_found(name)} for name in UNHANDLED}
    table.update({name: {"ok": False, "value": gr.refusal(name)} for name in ALWAYS_REFUSED})
    table["plugin:app|identifier"] = {"ok": True, "value": IDENTIFIER}
    if kind == "own":
        table["pelko_app_ready"] = {"ok": True, "value": None}
        table["pelko_gate_show"] = {"ok": True, "value": None}
    else:
        table["pelko_app_ready"] = {"ok": False, "value": "ready: not " + OWN}
        table["pelko_gate_show"] = {"ok": False, "value": "gate: not " + OWN}
    return table


class AccessGrantsTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        gr.prepare(cls.service)

    def assert_calls(self, report, kind, caller):
        self.assertEqual(report["ipc"], "object", caller)
        want = expected(kind)
        for name, outcome in want.items():
            with self.subTest(caller=caller, command=name):
                self.assertEqual(report["results"].get(name), outcome)
        self.assertEqual(sorted(report["results"]), sorted(want))

    def test_window_labels(self):
        main_run = gr.new_run("main")
        labels = {
            "pelko-game": "refused",
            "pelko-battle-1": "granted",
            "pelko-battle-": "granted",
            "private-7": "granted",
            "Main": "refused",
            "private": "refused",
        }
        runs = {label: gr.new_run(label) for label in labels}
        opened = [[label, gr.page(harness.SERVICE_HOST, "probe", run=runs[label]) + "#part"] for label in labels]
        start = gr.page(harness.SERVICE_HOST, "probe", run=main_run, open=opened)
        run = self.start_shell(start)

        main = gr.wait_result(run, main_run, "the main window's report")
        self.assertEqual(main["href"], start)
        self.assert_calls(main, "own", "main")
        opening = gr.wait_result(run, main_run + ":opened", "the windows to open")
        for label in labels:
            self.assertEqual(opening["results"][label], {"ok": True, "value": label})
        for label, kind in labels.items():
            report = gr.wait_result(run, runs[label], "the report of window %r" % label)
            self.assert_calls(report, kind, "window " + label)
        # Every window is a real top-level window of the shell.
        harness.wait_for(lambda: len(self.shell_windows(run)) == 1 + len(labels), "all windows to be mapped")

    def test_page_origins(self):
        # The main window moves through these addresses in turn; the proxy
        # routes every host to the test service.
        hops = [
            ("www.pelko.ir", "https", "granted"),
            ("deep.sub.pelko.ir", "https", "granted"),
            (harness.SERVICE_HOST, "http", "refused"),
            ("pelko.ir", "https", "refused"),
            ("evilpelko.ir", "https", "refused"),
            ("app.pelko.ir.example", "https", "refused"),
        ]
        runs = [gr.new_run(host) for host, _, _ in hops]
        address = None
        addresses = []
        for (host, scheme, _), run_id in reversed(list(zip(hops, runs))):
            params = {"run": run_id}
            if address:
                params["next"] = address
            address = gr.page(host, "probe", scheme=scheme, **params)
            addresses.insert(0, address)
        flags = gr.accept_cert_flags(self.service, "deep.sub.pelko.ir", "pelko.ir", "evilpelko.ir",
                                     "app.pelko.ir.example")
        first = gr.page(harness.SERVICE_HOST, "probe", run=gr.new_run("first"), next=address)
        run = self.start_shell(first, driver_flags=flags)

        for (host, scheme, kind), run_id, href in zip(hops, runs, addresses):
            caller = "%s://%s" % (scheme, host)
            report = gr.wait_result(run, run_id, "the report from " + caller)
            self.assertEqual(report["href"], href)
            self.assert_calls(report, kind, caller)

    def shell_windows(self, run):
        return harness.windows_of(run.pid)


if __name__ == "__main__":
    unittest.main()
