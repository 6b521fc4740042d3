"""What the grant pages (pages/grants/) report: they POST their results to
the test service, so that windows whose calls the access table refuses can
report as well. These helpers read them back from the service's record of
requests."""

import json
import urllib.parse
import uuid

import harness

RESULT_PATH = "/grants/result"


def prepare(service):
    """The service answers the reports with an empty success."""
    service.route(path=RESULT_PATH, status=204)


def new_run(name):
    """A run id that no other test's report carries."""
    return "%s-%s" % (name, uuid.uuid4().hex[:8])


def page(host, name, scheme="https", **params):
    """The address of a grant page on `host`, with the query `params` (lists
    and dicts are JSON-encoded)."""
    query = {k: (json.dumps(v) if isinstance(v, (list, dict)) else v) for k, v in params.items()}
    return "%s://%s/grants/%s.html?%s" % (scheme, host, name, urllib.parse.urlencode(query))


def reports(service):
    found = []
    for request in service.requests():
        if request["method"] == "POST" and request["path"] == RESULT_PATH:
            found.append(json.loads(request["body"]))
    return found


def wait_result(run, run_id, what=None, **match):
    """The first report of `run_id` whose fields equal `match`; fails at once
    when a page of the run reported an error or the shell ended."""

    def find():
        run.check_alive()
        for body in reports(run.service):
            if body.get("run") != run_id:
                continue
            if "error" in body:
                raise AssertionError("the page of run %s failed: %s" % (run_id, body["error"]))
            if all(body.get(k) == v for k, v in match.items()):
                return body
        return None

    return harness.wait_for(find, what or "the report of run %s" % run_id)


def accept_cert_flags(service, *hosts):
    """Driver flags that make WebKit accept the service's certificate for
    further hosts (the proxy routes every host to the service)."""
    return ["--accept-cert=%s=%s" % (host, service.cert) for host in hosts]


def refusal(command):
    return "Command %s not allowed by ACL" % command


def not_found(command):
    return "Command %s not found" % command

