"""Addresses of the steps page (pages/steps/), which runs page commands in
turn and reports how each settled to the test service."""

import json
import urllib.parse

import harness

ARG_ERROR = object()  # any rejection that names the command


def address(run_id, steps, host=harness.SERVICE_HOST, scheme="https", after=None):
    query = {"run": run_id, "steps": json.dumps(steps)}
    if after is not None:
        query["after"] = json.dumps(after)
    return "%s://%s/steps/steps.html?%s" % (scheme, host, urllib.parse.urlencode(query))


def assert_results(case, report, expected):
    """`expected`: (command, args, outcome) per step, outcome {ok, value} or
    ARG_ERROR."""
    got = report["results"]
    case.assertEqual(len(got), len(expected))
    for i, ((command, args, want), outcome) in enumerate(zip(expected, got)):
        with case.subTest(step=i, command=command, args=args):
            if want is ARG_ERROR:
                case.assertFalse(outcome["ok"])
                case.assertIn(command, outcome["value"])
            else:
                case.assertEqual(outcome, want)
