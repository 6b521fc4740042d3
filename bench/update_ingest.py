#!/usr/bin/env python3
"""How fast the shell takes in an installer through pelko_update_chunk, against
the raw rate at which page calls of the same size reach the shell, and the UI
process's peak memory meanwhile.

    update_ingest.py --driver PATH [--runs N] [--mib N] [--chunk-kib N] [--huge-mib N] [--modes M,...]

Runs inside scripts/with-test-env.sh. The driver (with --allow-all) loads
bench/update_ingest.html from the HTTPS test service on loopback; the page
sends N MiB in base64 chunks, one call after the other (see the page for the
modes). For each mode it prints the median over the runs of the installer
bytes per second (and of base64 text per second) and the median peak resident
memory (VmHWM) of the UI process, the shell process itself. The mode "huge"
posts one message of --huge-mib MiB of text without the key, as a hostile page
can, and gives the UI process's peak memory for it.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import harness  # noqa: E402
import shell_vs_bare  # noqa: E402  (process helpers shared with the other benchmarks)

PAGE = "https://app.pelko.ir/bench/update_ingest.html"
TIMEOUT = 600.0  # a 200 MiB upload on a slow machine
MODES = ("idle", "raw", "update", "huge")


def one_run(mode, args, service, run_id, tmp):
    url = "%s?mode=%s&run=%s&mib=%d&chunk_kib=%d&huge_mib=%d" % (PAGE, mode, run_id, args.mib, args.chunk_kib,
                                                                 args.huge_mib)
    flags = ["--proxy=" + service.proxy, "--allow-all"]
    flags += ["--accept-cert=%s=%s" % (h, service.cert) for h in (harness.SERVICE_HOST, harness.SIBLING_HOST)]
    env = shell_vs_bare.common_env(tmp)
    env["TMPDIR"] = tempfile.mkdtemp(prefix="update-", dir=tmp)  # owner-only, so the update folder goes here
    log = open(os.path.join(tmp, "%s.log" % run_id), "wb")
    proc = subprocess.Popen([args.driver] + flags + ["--", url], env=env, stdin=subprocess.DEVNULL, stdout=log,
                            stderr=log, start_new_session=True)
    try:
        found = shell_vs_bare.wait_for_results(service, run_id, proc, mode, log, "ingest_ms", TIMEOUT)
        peak_kib = shell_vs_bare.status_kib(proc.pid, "VmHWM")
    finally:
        shell_vs_bare.close_and_reap(proc, log)
        log.close()
        shutil.rmtree(env["TMPDIR"], ignore_errors=True)
    result = found["ingest_ms"]
    seconds = result["ms"] / 1000.0
    return {
        "bytes_per_s": result["bytes"] / seconds if seconds > 0 else float("nan"),
        "text_per_s": result["text"] / seconds if seconds > 0 else float("nan"),
        "seconds": seconds,
        "peak_mib": peak_kib / 1024.0,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--driver", required=True, help="the built pelko-quorel-testdriver")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--mib", type=int, default=200, help="installer size in MiB")
    parser.add_argument("--chunk-kib", type=int, default=1024, help="installer bytes per chunk, in KiB")
    parser.add_argument("--huge-mib", type=int, default=100, help="text of the one huge message, in MiB")
    parser.add_argument("--modes", default=",".join(MODES), help="the modes to run, comma-separated")
    args = parser.parse_args()
    modes = [mode for mode in args.modes.split(",") if mode]
    unknown = sorted(set(modes) - set(MODES))
    if unknown:
        parser.error("unknown modes: " + ", ".join(unknown))
    service, tmp = shell_vs_bare.start_service()
    figures = {mode: [] for mode in modes}
    try:
        for i in range(args.runs):
            for mode in modes:
                figures[mode].append(one_run(mode, args, service, "%s-%d" % (mode, i), tmp))
    finally:
        service.stop()
        shutil.rmtree(tmp, ignore_errors=True)

    def median(mode, key):
        return statistics.median(run[key] for run in figures[mode])

    print("medians of %d runs; the installer of %d MiB in chunks of %d KiB, one call after the other"
          % (args.runs, args.mib, args.chunk_kib))
    for mode, what in (("idle", "idle (page loaded, nothing sent):"),
                       ("huge", "one %d MiB message without the key:" % args.huge_mib)):
        if mode in figures:
            print("  %-44s peak UI memory %7.1f MiB" % (what, median(mode, "peak_mib")))
    for mode, what in (("raw", "raw page calls (refused command):"), ("update", "pelko_update_chunk:")):
        if mode not in figures:
            continue
        print("  %-44s %7.1f MB/s installer bytes (%7.1f MB/s text), %6.1f s, peak UI memory %7.1f MiB"
              % (what, median(mode, "bytes_per_s") / 1e6, median(mode, "text_per_s") / 1e6,
                 median(mode, "seconds"), median(mode, "peak_mib")))
    if "raw" in figures and "update" in figures:
        print("  ingestion / raw rate: %.3f" % (median("update", "bytes_per_s") / median("raw", "bytes_per_s")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
