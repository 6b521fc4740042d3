"""The base of the sign-in end-to-end tests: the stand-in panel page
(pages/signin/panel.js), the shell started with the sign-in client routed to
the test service, and what the page and the shell reported."""

import json
import urllib.parse

import harness
from e2e_case import ShellTestCase

RESULT_PATH = "/signin/result"


def panel(run, **params):
    """The panel page's address for run `run`; the other parameters
    (calls, open, cookie) are passed as JSON."""
    query = {"run": run}
    query.update({k: json.dumps(v) for k, v in params.items()})
    return "https://app.pelko.ir/signin/panel.html?" + urllib.parse.urlencode(query)


class SigninCase(ShellTestCase):
    def setUp(self):
        self.service.control("reset", {})
        self.service.route(path=RESULT_PATH, status=204)

    def start(self, *args, env=None):
        """The shell, its sign-in client reaching the test service through
        the driver's CA and routing settings."""
        flags = ["--https-ca=" + self.service.ca, "--https-resolve=app.pelko.ir:443:127.0.0.1:%d" % self.service.port]
        return self.start_shell(*args, env=env, driver_flags=flags)

    def results(self, run_id):
        found = []
        for request in self.service.requests():
            if request["method"] == "POST" and request["path"] == RESULT_PATH:
                body = json.loads(request["body"])
                if body.get("run") == run_id:
                    if body.get("step") == "error":
                        raise AssertionError("the page failed: " + body["error"])
                    found.append(body)
        return found

    def wait_results(self, run, run_id, count, what):
        def enough():
            run.check_alive()
            found = self.results(run_id)
            return found if len(found) >= count else None

        return harness.wait_for(enough, what)

    def call_result(self, run, run_id, index, what):
        """The report of the page's call number `index`, once it came."""

        def find():
            run.check_alive()
            for r in self.results(run_id):
                if r.get("step") == "call" and r.get("index") == index:
                    return r
            return None

        return harness.wait_for(find, what)

    def loads(self, run_id):
        return [r for r in self.results(run_id) if r.get("step") == "loaded"]

    def requests_for(self, path):
        return [r for r in self.service.requests() if r["path"] == path]

    def signin_lines(self, run):
        return [l for l in run.read_stderr().splitlines() if l.startswith("[pelko-signin] ")]
