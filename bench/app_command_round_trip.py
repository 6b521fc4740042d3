#!/usr/bin/env python3
"""The round trip of a real synchronous application command against the bare
WebKitGTK round trip, in one run.

    app_command_round_trip.py --driver PATH --bare PATH [--runs N]

Runs inside scripts/with-test-env.sh. All programs load bench/app_command.html
from the HTTPS test service on loopback (through it as their proxy) and time
sequential calls, in batches, from the page to a native reply and back:

  app   pelko_app_ready from the main window on the service's host, checked
        by the program's own access table (the driver without --allow-all),
        then dispatched and answered null after the own-page check;
  echo  the driver's test_echo with --allow-all: the page API and command
        channel alone, as shell_vs_bare.py measures it;
  bare  the bare program's script message handler with reply;
  app-long, bare-long  app and bare after the page moved its own address
        to one of 1 MB (replaceState): what the longer address costs the
        shell beyond what it costs WebKit itself.

Each run is one fresh start of a program; the kinds take turns. It prints the
median over the runs of each run's median batch mean, and the ratios to bare.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
import shell_vs_bare  # noqa: E402  (process helpers shared with the start-up benchmark)

PAGE = "https://app.pelko.ir/bench/app_command.html"
TIMEOUT = 120.0
KINDS = ("app", "echo", "bare", "app-long", "bare-long")


def long_batch(args):
    """Calls a batch with a 1 MB page address: each costs WebKit itself much
    more (it sends the frame's address with every message), so fewer do."""
    return max(10, args.batch // 10)


def command(kind, args, service, run_id):
    mode, long_address = (kind[:-len("-long")], 1) if kind.endswith("-long") else (kind, 0)
    batch = long_batch(args) if long_address else args.batch
    url = "%s?mode=%s&run=%s&batches=%d&batch=%d&long=%d" % (PAGE, mode, run_id, args.batches, batch, long_address)
    kind = mode
    certs = [(h, service.cert) for h in (harness.SERVICE_HOST, harness.SIBLING_HOST)]
    if kind == "bare":
        argv = [args.bare, "--proxy", service.proxy]
        for host, cert in certs:
            argv += ["--accept-cert", "%s=%s" % (host, cert)]
        return argv + [url]
    flags = ["--proxy=" + service.proxy] + ["--accept-cert=%s=%s" % c for c in certs]
    if kind == "echo":
        flags.append("--allow-all")
    return [args.driver] + flags + ["--", url]


def one_run(kind, args, service, run_id, tmp):
    log = open(os.path.join(tmp, "%s.log" % run_id), "wb")
    proc = subprocess.Popen(command(kind, args, service, run_id), env=shell_vs_bare.common_env(tmp),
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
    try:
        found = shell_vs_bare.wait_for_results(service, run_id, proc, kind, log, "round_trip_ms", TIMEOUT)
    finally:
        shell_vs_bare.close_and_reap(proc, log)
        log.close()
    return statistics.median(found["round_trip_ms"])


def main():
    args = shell_vs_bare.parse_arguments(__doc__, runs=7)
    service, tmp = shell_vs_bare.start_service()
    figures = {kind: [] for kind in KINDS}
    try:
        for kind in KINDS:
            one_run(kind, args, service, "warmup-" + kind, tmp)
        for i in range(args.runs):
            # Rotate the order so no kind always follows the same one.
            order = KINDS[i % len(KINDS):] + KINDS[:i % len(KINDS)]
            for kind in order:
                figures[kind].append(one_run(kind, args, service, "%s-%d" % (kind, i), tmp))
    finally:
        service.stop()
    shutil.rmtree(tmp, ignore_errors=True)

    bare = statistics.median(figures["bare"])
    print("sync command round trip, page -> native reply -> page; %d runs x %d batches x %d calls (medians)"
          % (args.runs, args.batches, args.batch))
    print("  %-55s %.4f ms" % ("bare WebKitGTK script message with reply:", bare))
    for kind, what in (("echo", "shell test_echo, no access table"),
                       ("app", "shell pelko_app_ready, real access table + dispatcher")):
        value = statistics.median(figures[kind])
        print("  %-55s %.4f ms, ratio to bare %.3f" % (what + ":", value, value / bare))
    bare_long = statistics.median(figures["bare-long"])
    app_long = statistics.median(figures["app-long"])
    print("  with a 1 MB page address (%d calls a batch):" % long_batch(args))
    print("  %-55s %.4f ms" % ("bare WebKitGTK script message with reply:", bare_long))
    print("  %-55s %.4f ms, ratio to bare %.3f" % ("shell pelko_app_ready:", app_long, app_long / bare_long))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
