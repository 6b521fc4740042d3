"""Stand-ins for `which` and `spd-say` on the shell's PATH. Both record each
call as one JSON line in the folder's "calls.jsonl": the program, its
arguments and where its standard output and error lead."""

import json
import os
import sys

WHICH = r'''#!%(python)s
import json, os, sys
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "calls.jsonl"), "a") as f:
    f.write(json.dumps({"program": "which", "args": sys.argv[1:],
                        "out": os.readlink("/proc/self/fd/1"), "err": os.readlink("/proc/self/fd/2")}) + "\n")
# Finds only what lies in this folder.
sys.exit(0 if all(os.access(os.path.join(here, a), os.X_OK) for a in sys.argv[1:]) else 1)
'''

SPD_SAY = r'''#!%(python)s
import json, os, sys
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "calls.jsonl"), "a") as f:
    f.write(json.dumps({"program": "spd-say", "args": sys.argv[1:],
                        "out": os.readlink("/proc/self/fd/1"), "err": os.readlink("/proc/self/fd/2")}) + "\n")
'''


def write_program(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text % {"python": sys.executable})
    os.chmod(path, 0o755)


class SpeechFakes:
    def __init__(self, folder, with_client):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        write_program(folder, "which", WHICH)
        if with_client:
            self.install_client()

    def install_client(self):
        write_program(self.folder, "spd-say", SPD_SAY)

    def path(self):
        """A PATH of these stand-ins, then the system's (which has no spd-say)."""
        return self.folder + os.pathsep + "/usr/local/bin:/usr/bin:/bin"

    def calls(self, program=None):
        try:
            with open(os.path.join(self.folder, "calls.jsonl")) as f:
                found = [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []
        return [c for c in found if program is None or c["program"] == program]
