"""The window commands in the real shell, with the program's own access
table: resizing and closing windows, further windows by label, and a second
shell process."""

import os
import re
import shutil
import tempfile
import unittest

import grant_results as gr
import harness
import steps_page
from e2e_case import ShellTestCase
from steps_page import ARG_ERROR

OK = {"ok": True, "value": None}
DEFAULT_TITLE = "\u067e\u0644\u06a9\u0648"
NOT_OWN = {"ok": False, "value": "ready: not the application's own page"}
ENV = {"PELKO_SHARED_SIGNIN": "0"}


def inner_size(window):
    out = harness.run_tool("xwininfo", "-id", window)
    if out is None:
        return None
    text = out.decode()
    return (int(re.search(r"Width: (\d+)", text).group(1)), int(re.search(r"Height: (\d+)", text).group(1)))


def client_geometry(window):
    """(x, y, width, height) of the window's client area on the screen."""
    out = harness.run_tool("xwininfo", "-id", window)
    if out is None:
        return None
    text = out.decode()
    return tuple(int(re.search(pattern, text).group(1)) for pattern in (
        r"Absolute upper-left X:\s+(-?\d+)", r"Absolute upper-left Y:\s+(-?\d+)", r"Width: (\d+)",
        r"Height: (\d+)"))


def work_area():
    """(x, y, width, height) of the desktop's work area."""
    out = harness.run_tool("xprop", "-root", "-notype", "_NET_WORKAREA")
    return tuple(int(v) for v in out.decode().split("=", 1)[1].split(",")[:4])


def centered_at(window, size, slack=40):
    """The client geometry once the window has `size` and sits in the middle
    of the work area (`slack` covers the frame the window manager adds)."""
    geometry = client_geometry(window)
    if geometry is None or geometry[2:] != size:
        return None
    x, y, width, height = work_area()
    dx = geometry[0] + size[0] / 2 - (x + width / 2)
    dy = geometry[1] + size[1] / 2 - (y + height / 2)
    return geometry if abs(dx) <= slack and abs(dy) <= slack else None


def process_arguments(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return [a.decode() for a in f.read().split(b"\0")[:-1]]
    except OSError:
        return None


class WindowCommandsTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        gr.prepare(cls.service)

    def titled_windows(self, run):
        return {window: run.window_name(window) for window in harness.windows_of(run.pid)}

    def test_window_ctl_and_further_windows(self):
        battle, other, game, closer, main = (gr.new_run(n) for n in ("battle", "other", "game", "closer", "main"))
        go = "/steps/go-" + battle
        # The battle window maximizes itself, waits for the test to see it, and
        # then asks for a size below the bounds.
        battle_page = steps_page.address(battle, [["pelko_app_ready", {}], ["pelko_window_ctl", {"op": "maximize"}],
                                                  ["wait", go], ["pelko_window_ctl", {"op": "size", "width": 100}]])
        cases = [
            ("pelko_open_window", {"url": battle_page, "label": "pelko-battle-x!"}, OK),
            # The same label again: the first window is shown and keeps its page.
            ("pelko_open_window", {"url": steps_page.address(other, []), "label": "pelko-battle-x",
                                   "title": "other"}, OK),
            ("pelko_open_window", {"url": steps_page.address(game, [["pelko_app_ready", {}]]), "label": "?! .",
                                   "title": "game", "width": 200, "height": 100}, OK),
            ("pelko_open_window", {"url": steps_page.address(closer, [], after=["pelko_window_ctl", {"op": "close"}]),
                                   "label": "pelko-battle-closer", "title": "closer"}, OK),
            ("pelko_open_window", {"url": "https://app.pelko.ir/", "label": "ma in"}, OK),
            ("pelko_open_window", {"url": "http://app.pelko.ir/steps/steps.html"},
             {"ok": False, "value": "pelko_open_window: foreign host refused"}),
            ("pelko_open_window", {"url": "https://www.pelko.ir/"},
             {"ok": False, "value": "pelko_open_window: foreign host refused"}),
            ("pelko_open_window", {"url": "no address"}, {"ok": False, "value": "pelko_open_window: bad address"}),
            ("pelko_open_window", {"url": "https://app.pelko.ir/", "width": "wide"}, ARG_ERROR),
            ("pelko_open_app_window", {"url": "no address"}, {"ok": False, "value": "bad address"}),
            ("pelko_open_app_window", {"url": "https://www.pelko.ir/x"}, {"ok": False, "value": "foreign host refused"}),
            ("pelko_window_ctl", {"op": "Size"}, {"ok": False, "value": "pelko_window_ctl: unknown op"}),
            ("pelko_window_ctl", {"op": "close", "width": "wide"}, ARG_ERROR),
            ("pelko_window_ctl", {"op": "size", "width": 700.4, "height": 500}, OK),
        ]
        run = self.start_shell(steps_page.address(main, [[c, a] for c, a, _ in cases]), env=ENV)
        main_window = run.window()
        self.assertIn("_NET_WM_STATE_MAXIMIZED_VERT", harness.wait_for(
            lambda: run.window_state(main_window), "the main window's state"))
        steps_page.assert_results(self, gr.wait_result(run, main), cases)

        # The default label matches no grant.
        report = gr.wait_result(run, game)
        self.assertEqual(report["results"], [{"ok": False, "value": gr.refusal("pelko_app_ready")}])
        gr.wait_result(run, closer)

        # "size" takes the maximized main window back to a normal one of that size.
        harness.wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" not in run.window_state(main_window),
                         "the main window to leave maximized")
        harness.wait_for(lambda: inner_size(main_window) == (700, 500), "the main window at 700 x 500")
        # The window that closed itself is gone; the others stay, the
        # reopened label once, with the default title.
        expected_titles = sorted([DEFAULT_TITLE, "game", run.window_name(main_window)])
        titles = harness.wait_for(
            lambda: (lambda t: t if sorted(map(str, t.values())) == expected_titles else None)(self.titled_windows(run)),
            "the main, battle and game windows only")
        by_title = {t: w for w, t in titles.items()}
        harness.wait_for(lambda: inner_size(by_title["game"]) == (480, 360), "the game window at 480 x 360")

        battle_window = by_title[DEFAULT_TITLE]
        harness.wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in run.window_state(battle_window),
                         "the battle window maximized")
        self.service.route(path=go, status=200, body="go")
        # A granted label: commands get through, and it is not the own page.
        report = gr.wait_result(run, battle)
        self.assertEqual(report["results"], [NOT_OWN, OK, OK, OK])
        self.assertEqual(report["panel_url"], harness.DEFAULT_START_URL)
        self.assertFalse(report["boot_lang_set"])
        harness.wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" not in run.window_state(battle_window),
                         "the battle window to leave maximized")
        harness.wait_for(lambda: inner_size(battle_window) == (320, 800), "the battle window at 320 x 800")
        self.assertNotIn(other, [r.get("run") for r in gr.reports(self.service)])

    def test_open_app_window_starts_a_second_shell(self):
        main = gr.new_run("app-window")
        address = "https://app.pelko.ir/app/quorel?second=1"
        cases = [("pelko_open_app_window", {"url": "https://APP.pelko.ir:443/app/quorel?second=1"}, OK)]
        run = self.start_shell(steps_page.address(main, [[c, a] for c, a, _ in cases]), env=ENV)
        steps_page.assert_results(self, gr.wait_result(run, main), cases)

        def second():
            for pid in run.group_members():
                if pid != run.pid and process_arguments(pid) == [harness.driver_path(), address]:
                    return pid
            return None

        pid = harness.wait_for(second, "a second shell with the address as its argument")
        window = harness.wait_for(lambda: run.check_alive() or harness.windows_of(pid), "the second shell's window")[0]
        harness.run_tool("wmctrl", "-i", "-c", window)
        harness.wait_for(lambda: pid not in run.group_members(), "the second shell to end")
        # The first shell keeps running.
        run.check_alive()

    def test_size_centers_the_window_at_its_new_size(self):
        main = gr.new_run("centered")
        go = "/steps/go-" + main
        cases = [("pelko_window_ctl", {"op": "size", "width": 800, "height": 600}, OK), ("wait", go, OK),
                 ("pelko_window_ctl", {"op": "size", "width": 640, "height": 480}, OK)]
        run = self.start_shell(steps_page.address(main, [[c, a] for c, a, _ in cases]), env=ENV)
        window = run.window()
        # From maximized, then from a normal window of another size.
        harness.wait_for(lambda: centered_at(window, (800, 600)), "the 800 x 600 window in the middle", timeout=15)
        self.service.route(path=go, status=200, body="go")
        steps_page.assert_results(self, gr.wait_result(run, main), cases)
        harness.wait_for(lambda: centered_at(window, (640, 480)), "the 640 x 480 window in the middle", timeout=15)

    def test_open_window_loads_every_address_it_accepts(self):
        suffixes = ["&q=50%", "&q=%zz", "&q=caf%E9", ""]
        ids = [gr.new_run("address-%d" % i) for i in range(len(suffixes))]
        urls = [steps_page.address(i, []) + suffix for i, suffix in zip(ids, suffixes)]
        urls[-1] = " \t" + urls[-1]  # outer blanks are no part of the address
        cases = [("pelko_open_window", {"url": url, "label": "pelko-battle-address-%d" % n}, OK)
                 for n, url in enumerate(urls)]
        run = self.start_shell(steps_page.address(gr.new_run("opener"), [[c, a] for c, a, _ in cases]), env=ENV)
        for run_id, url in zip(ids, urls):
            with self.subTest(url=url):
                self.assertEqual(gr.wait_result(run, run_id)["href"], url.strip())

    def second_shell(self, run, argv):
        """The process id of a second shell started as `argv`, once it shows
        a window."""

        def found():
            run.check_alive()
            for pid in run.group_members():
                if pid != run.pid and process_arguments(pid) == argv and harness.windows_of(pid):
                    return pid
            return None

        return harness.wait_for(found, "a second shell started as %r with a window" % (argv,))

    def test_open_app_window_starts_a_working_shell_on_every_address_it_accepts(self):
        base = "https://app.pelko.ir/app/quorel"
        addresses = [(base + "?q=50%", base + "?q=50%"), (base + "?q=%zz", base + "?q=%zz"),
                     (base + "?q=caf%E9", base + "?q=caf%E9"), (" " + base + "?lead=1", base + "?lead=1")]
        cases = [("pelko_open_app_window", {"url": typed}, OK) for typed, _ in addresses]
        main = gr.new_run("app-addresses")
        run = self.start_shell(steps_page.address(main, [[c, a] for c, a, _ in cases]), env=ENV)
        steps_page.assert_results(self, gr.wait_result(run, main), cases)
        for typed, argument in addresses:
            with self.subTest(typed=typed):
                pid = self.second_shell(run, [harness.driver_path(), argument])
                self.assertTrue(harness.windows_of(pid), "the second shell %d lost its window (%s)"
                                % (pid, "alive" if pid in run.group_members() else "ended"))

    def test_open_app_window_works_after_the_executable_was_replaced(self):
        folder = tempfile.mkdtemp(prefix="pelko-e2e-exe-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        executable = os.path.join(folder, "pelko-quorel-testdriver")
        shutil.copy2(harness.driver_path(), executable)
        main = gr.new_run("replaced")
        go = "/steps/go-" + main
        address = "https://app.pelko.ir/app/quorel?second=2"
        cases = [("wait", go, OK), ("pelko_open_app_window", {"url": address}, OK)]
        run = self.start_shell(steps_page.address(main, [[c, a] for c, a, _ in cases]), env=ENV, driver=executable)
        run.window()
        # As a package upgrade does: a new file in the old one's place.
        os.remove(executable)
        shutil.copy2(harness.driver_path(), executable)
        self.service.route(path=go, status=200, body="go")
        steps_page.assert_results(self, gr.wait_result(run, main), cases)
        self.second_shell(run, [executable, address])


if __name__ == "__main__":
    unittest.main()
