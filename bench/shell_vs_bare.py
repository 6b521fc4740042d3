#!/usr/bin/env python3
"""The shell against a bare WebKitGTK program, side by side in one run.

    shell_vs_bare.py --driver PATH --bare PATH [--runs N]

Runs inside scripts/with-test-env.sh (a display, a session bus, a HOME). Both
programs load the same page from the HTTPS test service on loopback, through
the service as their proxy, and are started alternately, N times each after
one warm-up start of each. It prints:

  (a) start-up: from starting the process to the page's load event, as the
      page's clock gives it in wall-clock time; median of the runs, and the
      ratio shell / bare;
  (b) round trip: one page command answered natively (the shell's test_echo
      through its page API; the bare program's script message handler with
      reply), mean of batches of sequential calls; median, ratio;
  (c) peak memory of the whole process tree (UI, web and network processes):
      the highest sum of PSS seen while sampling every 20 ms, and the sum of
      each process's peak RSS (VmHWM) read before the window closes; median,
      difference shell - bare in MiB.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import harness  # noqa: E402

PAGE = "https://app.pelko.ir/bench/page.html"
TIMEOUT = 120.0


def status_kib(pid, field):
    try:
        with open("/proc/%s/status" % pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def process_kind(pid, root):
    """"ui", "web", "network" or the command name of a process of the tree."""
    if int(pid) == root:
        return "ui"
    try:
        with open("/proc/%s/comm" % pid) as f:
            name = f.read().strip()
    except OSError:
        return "gone"
    return {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}.get(name, name)


def pss_kib(pid):
    try:
        with open("/proc/%s/smaps_rollup" % pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class TreeSampler(threading.Thread):
    """Samples the PSS of every process in a process group until stopped."""

    def __init__(self, pgid):
        super().__init__(daemon=True)
        self.pgid = pgid
        self.peak_pss = 0
        self.names = set()
        self.done = threading.Event()

    def run(self):
        while not self.done.is_set():
            members = harness.process_group_members(self.pgid)
            total = sum(pss_kib(pid) for pid in members)
            self.peak_pss = max(self.peak_pss, total)
            for pid in members:
                try:
                    with open("/proc/%s/comm" % pid) as f:
                        self.names.add(f.read().strip())
                except OSError:
                    pass
            self.done.wait(0.02)


def common_env(tmp):
    env = dict(os.environ)
    env["WEBKIT_DISABLE_DMABUF_RENDERER"] = "1"
    env["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin"
    env["LANGUAGE"] = "en_US"
    env["PELKO_SIGNIN_DIR"] = os.path.join(tmp, "signin")
    os.makedirs(env["PELKO_SIGNIN_DIR"], exist_ok=True)
    return env


def command(kind, args, service, run_id):
    url = "%s?mode=%s&run=%s&batches=%d&batch=%d" % (PAGE, kind, run_id, args.batches, args.batch)
    if kind == "shell":
        flags = ["--proxy=" + service.proxy, "--allow-all"]
        flags += ["--accept-cert=%s=%s" % (h, service.cert) for h in (harness.SERVICE_HOST, harness.SIBLING_HOST)]
        return [args.driver] + flags + ["--", url]
    argv = [args.bare, "--proxy", service.proxy]
    for host in (harness.SERVICE_HOST, harness.SIBLING_HOST):
        argv += ["--accept-cert", "%s=%s" % (host, service.cert)]
    return argv + [url]


def results_of(service, run_id):
    found = {}
    for request in service.requests():
        if request["method"] == "POST" and request["path"] == "/bench/result":
            body = json.loads(request["body"])
            if body.get("run") == run_id:
                found[body["what"]] = body["value"]
    return found


def wait_for_results(service, run_id, proc, what, log, done_key, timeout=TIMEOUT):
    """The figures that the page of `run_id` posted, once it posted
    `done_key` or an error; fails when the program ends first or takes
    longer than `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        found = results_of(service, run_id)
        if done_key in found or "error" in found:
            break
        if proc.poll() is not None:
            raise RuntimeError("%s ended early (%s); see %s" % (what, proc.returncode, log.name))
        if time.monotonic() > deadline:
            raise RuntimeError("%s gave no results within %.0f s" % (what, timeout))
        time.sleep(0.05)
    if "error" in found:
        raise RuntimeError("%s page failed: %s" % (what, found["error"]))
    return found


def close_and_reap(proc, tmp_log):
    """Closes the window through the window manager and waits for the
    program to end; kills its process group if it does not."""
    for window in harness.windows_of(proc.pid):
        subprocess.run(["wmctrl", "-i", "-c", window], timeout=TIMEOUT)
    try:
        proc.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        pass
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def one_run(kind, args, service, run_id, tmp):
    log = open(os.path.join(tmp, "%s.log" % run_id), "wb")
    argv = command(kind, args, service, run_id)
    started = time.time()
    proc = subprocess.Popen(argv, env=common_env(tmp), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            start_new_session=True)
    sampler = TreeSampler(proc.pid)
    sampler.start()
    try:
        found = wait_for_results(service, run_id, proc, kind, log, "round_trip_ms")
        hwm_by_kind = {}
        for pid in harness.process_group_members(proc.pid):
            kind_name = process_kind(pid, proc.pid)
            hwm_by_kind[kind_name] = hwm_by_kind.get(kind_name, 0) + status_kib(pid, "VmHWM")
        hwm = sum(hwm_by_kind.values())
    finally:
        sampler.done.set()
        sampler.join()
        close_and_reap(proc, log)
        log.close()
    return {
        "startup_s": found["loaded"] / 1000.0 - started,
        "round_trip_ms": statistics.median(found["round_trip_ms"]) if found["round_trip_ms"] else float("nan"),
        "peak_pss_mib": sampler.peak_pss / 1024.0,
        "hwm_sum_mib": hwm / 1024.0,
        "hwm_mib": {k: v / 1024.0 for k, v in hwm_by_kind.items()},
        "processes": sorted(sampler.names),
    }


def parse_arguments(description, runs):
    """The command line both benchmarks take."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--driver", required=True, help="the built pelko-quorel-testdriver")
    parser.add_argument("--bare", required=True, help="the built bare-webkit")
    parser.add_argument("--runs", type=int, default=runs)
    parser.add_argument("--batches", type=int, default=10, help="round-trip batches per run")
    parser.add_argument("--batch", type=int, default=400, help="sequential calls per batch")
    parser.add_argument("--json", help="also write the raw figures here")
    return parser.parse_args()


def start_service():
    """The test service with the benchmark pages, and a scratch folder."""
    service = harness.PageService(pages=(os.path.join(HERE, "pages"),))
    tmp = tempfile.mkdtemp(prefix="pelko-bench-")
    service.route(path="/bench/result", status=204)
    return service, tmp


def main():
    args = parse_arguments(__doc__, runs=11)
    service, tmp = start_service()
    figures = {"shell": [], "bare": []}
    try:
        for kind in ("shell", "bare"):
            one_run(kind, args, service, "warmup-" + kind, tmp)
        for i in range(args.runs):
            order = ("shell", "bare") if i % 2 == 0 else ("bare", "shell")
            for kind in order:
                figures[kind].append(one_run(kind, args, service, "%s-%d" % (kind, i), tmp))
    finally:
        service.stop()
    shutil.rmtree(tmp, ignore_errors=True)

    def median(kind, key):
        return statistics.median(r[key] for r in figures[kind])

    print("shell vs bare WebKitGTK, %d runs each (medians)" % args.runs)
    print("processes: shell %s; bare %s" % (figures["shell"][0]["processes"], figures["bare"][0]["processes"]))
    s, b = median("shell", "startup_s"), median("bare", "startup_s")
    print("(a) start-up to load event: shell %.3f s, bare %.3f s, ratio %.3f (target <= 1.10)" % (s, b, s / b))
    s, b = median("shell", "round_trip_ms"), median("bare", "round_trip_ms")
    print("(b) page command round trip: shell %.4f ms, bare %.4f ms, ratio %.3f (target <= 1.3)" % (s, b, s / b))
    s, b = median("shell", "peak_pss_mib"), median("bare", "peak_pss_mib")
    print("(c) peak PSS of the process tree: shell %.1f MiB, bare %.1f MiB, shell - bare %+.1f MiB (target <= +10)"
          % (s, b, s - b))
    s, b = median("shell", "hwm_sum_mib"), median("bare", "hwm_sum_mib")
    print("    sum of peak RSS (VmHWM): shell %.1f MiB, bare %.1f MiB, shell - bare %+.1f MiB" % (s, b, s - b))
    for part in ("ui", "web", "network"):
        s = statistics.median(r["hwm_mib"].get(part, 0.0) for r in figures["shell"])
        b = statistics.median(r["hwm_mib"].get(part, 0.0) for r in figures["bare"])
        print("      %-8s shell %.1f MiB, bare %.1f MiB, %+.1f MiB" % (part, s, b, s - b))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
