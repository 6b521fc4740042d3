"""Self-update in the real shell: a page uploads a signed installer in
chunks, follows the progress events and has it installed; the shell starts
it through a fake `xdg-open` and ends by itself with 0. An installer signed
by another key is refused and the shell keeps running. What is handed to
the package handler is the signed bytes, whatever the page does after the
install."""

import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness
from e2e_case import ShellTestCase

CHUNK = 1200  # bytes per chunk: a multiple of 3, so each chunk is whole base64
INSTALLER = bytes((i * 37 + 11) % 256 for i in range(3000))


def fake_xdg_open_script():
    """Records its arguments (JSON, one call a line) in $PELKO_E2E_XDG_LOG."""
    return "\n".join([
        "#!%s" % sys.executable,
        "import json, os, sys",
        "with open(os.environ['PELKO_E2E_XDG_LOG'], 'a') as f:",
        "    f.write(json.dumps(sys.argv[1:]) + '\\n')",
    ]) + "\n"


class GpgKey:
    """An ed25519 signing key made by the real gpg in a temporary home."""

    def __init__(self, folder, name):
        self.home = tempfile.mkdtemp(prefix="pelko-e2e-gpg-")
        self.uid = "%s <%s@example.invalid>" % (name, name)
        self.gpg("--quick-gen-key", self.uid, "ed25519", "sign", "never")
        listing = self.gpg("--with-colons", "--list-keys", self.uid)
        self.fingerprint = [l.split(":")[9] for l in listing.splitlines() if l.startswith("fpr:")][0]
        self.key_file = os.path.join(folder, name + ".asc")
        with open(self.key_file, "w") as f:
            f.write(self.gpg("--armor", "--export", self.fingerprint))

    def gpg(self, *args):
        done = subprocess.run(["gpg", "--homedir", self.home, "--batch", "--quiet", "--pinentry-mode", "loopback",
                               "--passphrase", ""] + list(args), capture_output=True, text=True,
                              timeout=harness.DEADLINE, check=True)
        return done.stdout

    def sign(self, path):
        self.gpg("--yes", "--local-user", self.fingerprint, "--output", path + ".sig", "--detach-sign", path)

    def remove(self):
        subprocess.run(["gpgconf", "--homedir", self.home, "--kill", "all"], capture_output=True,
                       timeout=harness.DEADLINE)
        shutil.rmtree(self.home, ignore_errors=True)


class SelfUpdateTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = tempfile.mkdtemp(prefix="pelko-e2e-update-")
        cls.keys = os.path.join(cls.files, "keys")
        os.mkdir(cls.keys)
        served = os.path.join(cls.files, "served", "update-files")
        os.makedirs(served)
        cls.signer = GpgKey(cls.keys, "signer")
        cls.stranger = GpgKey(cls.keys, "stranger")
        for name, key in (("quorel_1.2_amd64.deb", cls.signer), ("stranger.deb", cls.stranger)):
            path = os.path.join(served, name)
            with open(path, "wb") as f:
                f.write(INSTALLER)
            key.sign(path)
        cls.service = harness.PageService(pages=(harness.PAGES, os.path.join(cls.files, "served")))

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.signer.remove()
        cls.stranger.remove()
        shutil.rmtree(cls.files, ignore_errors=True)

    def start_update(self, name, signer=True, **query):
        bin_dir = tempfile.mkdtemp(prefix="pelko-e2e-bin-")
        self.addCleanup(shutil.rmtree, bin_dir, True)
        with open(os.path.join(bin_dir, "xdg-open"), "w") as f:
            f.write(fake_xdg_open_script())
        os.chmod(os.path.join(bin_dir, "xdg-open"), 0o755)
        tmp = tempfile.mkdtemp(prefix="pelko-e2e-tmp-")
        self.addCleanup(shutil.rmtree, tmp, True)
        xdg_log = os.path.join(bin_dir, "xdg-open.jsonl")
        env = {
            "PATH": bin_dir + os.pathsep + "/usr/local/bin:/usr/bin:/bin",
            "PELKO_E2E_XDG_LOG": xdg_log,
            "TMPDIR": tmp,
        }
        flags = ["--installer-signer-key=" + self.signer.key_file,
                 "--installer-signer-fingerprint=" + self.signer.fingerprint] if signer else []
        url = "https://%s/update/update.html?name=%s&chunk=%d" % (harness.SERVICE_HOST, name, CHUNK)
        url += "".join("&%s=%s" % item for item in query.items())
        run = self.start_shell(url, env=env, driver_flags=flags)
        return run, tmp, xdg_log

    @staticmethod
    def calls(log):
        try:
            with open(log) as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def handed_over(self, xdg_log):
        """The one file that went to the package handler, and its bytes."""
        calls = harness.wait_for(lambda: self.calls(xdg_log), "xdg-open to be started")
        self.assertEqual(len(calls), 1, calls)
        self.assertEqual(len(calls[0]), 1, calls)
        with open(calls[0][0], "rb") as f:
            return calls[0][0], f.read()

    def test_a_signed_installer_is_started_and_the_shell_ends_with_zero(self):
        run, tmp, xdg_log = self.start_update("quorel_1.2_amd64.deb")
        report = run.wait_report("update")
        self.assertNotIn("error", report)
        path = os.path.join(tmp, "pelko-update", "quorel_1.2_amd64.deb")
        self.assertEqual(report["install"], {"ok": True, "value": path})
        self.assertEqual(report["installer"]["path"], path)
        self.assertEqual(report["installer"]["counts"], [1200, 2400, 3000])
        self.assertEqual(report["signature"]["path"], path + ".sig")
        installer_events = [e for e in report["events"] if e["total"] == len(INSTALLER)]
        self.assertEqual(installer_events, [
            {"received": 1200, "total": 3000, "percent": 40},
            {"received": 2400, "total": 3000, "percent": 80},
            {"received": 3000, "total": 3000, "percent": 100},
        ])
        # The payload's keys arrive in the order the event writes them.
        self.assertEqual([list(e) for e in installer_events], [["received", "total", "percent"]] * 3)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), INSTALLER)
        # The shell ends by itself, without its window being closed.
        self.assertEqual(run.wait_exit(), 0, run.read_stderr())
        handed, content = self.handed_over(xdg_log)
        self.assertEqual(content, INSTALLER)
        self.assertTrue(handed.endswith("/quorel_1.2_amd64.deb"), handed)

    def installed(self, **query):
        """A signed installer's update that succeeds and ends the shell with 0:
        the page's report, the temporary folder and the xdg-open log."""
        run, tmp, xdg_log = self.start_update("quorel_1.2_amd64.deb", **query)
        report = run.wait_report("update")
        self.assertNotIn("error", report)
        self.assertEqual(report["install"]["ok"], True, report["install"])
        self.assertEqual(run.wait_exit(), 0, run.read_stderr())
        return report, tmp, xdg_log

    def test_the_signature_may_come_after_the_installer(self):
        report, tmp, xdg_log = self.installed(order="signature-last")
        self.assertEqual(self.handed_over(xdg_log)[1], INSTALLER)

    def test_after_the_install_nothing_the_page_does_changes_the_started_file(self):
        report, tmp, xdg_log = self.installed(tamper="1")
        # The handler reads the path later than the page's calls came: the
        # bytes it finds are still the signed ones, in a file nobody writes.
        handed, content = self.handed_over(xdg_log)
        self.assertEqual(hashlib.sha256(content).hexdigest(), hashlib.sha256(INSTALLER).hexdigest())
        self.assertEqual(os.stat(handed).st_mode & 0o222, 0, oct(os.stat(handed).st_mode))
        closed = "the download is closed: an installer has been started"
        self.assertEqual(report["tamper"], [{"ok": False, "value": closed}] * 4)
        self.assertFalse(os.path.exists(os.path.join(tmp, "pelko-update", "other.deb")))

    def test_an_installer_of_another_signer_is_refused_and_the_shell_keeps_running(self):
        run, tmp, xdg_log = self.start_update("stranger.deb")
        report = run.wait_report("update")
        self.assertNotIn("error", report)
        self.assertFalse(report["install"]["ok"])
        self.assertTrue(report["install"]["value"].startswith("installer signature check failed: "),
                        report["install"]["value"])
        # Still running: the window closes as a user closes it, with 0.
        self.assert_closes_with_zero(run)
        self.assertEqual(self.calls(xdg_log), [])

    def test_a_build_without_a_signer_starts_no_installer(self):
        run, tmp, xdg_log = self.start_update("quorel_1.2_amd64.deb", signer=False)
        report = run.wait_report("update")
        self.assertNotIn("error", report)
        self.assertEqual(report["install"], {
            "ok": False,
            "value": "installer signature check failed: no installer signer is set in this build, "
                     "so no installer is started"})
        self.assert_closes_with_zero(run)
        self.assertEqual(self.calls(xdg_log), [])


if __name__ == "__main__":
    unittest.main()
