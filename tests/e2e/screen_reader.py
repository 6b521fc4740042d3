#!/usr/bin/env python3
"""What a screen reader finds in a window of the shell: the page's
accessible objects, read over AT-SPI on the test session's accessibility bus.

    screen_reader.py PID        prints, as JSON, the top document of the
                                application with process id PID:
                                {"title": ..., "nodes": [{"role", "name",
                                "text"}, ...]} in document order, or
                                {"title": null} when it shows no document

It needs PyGObject with the Atspi typelib (Debian's python3-gi and
gir1.2-atspi-2.0). The tests call read_page(), which runs this file under an
interpreter that has them, since the one running the tests may not.
"""

import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_CHECK = "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"
_interpreter = None


def _find_interpreter():
    global _interpreter
    if _interpreter is None:
        for candidate in (sys.executable, "/usr/bin/python3"):
            if os.access(candidate, os.X_OK) and subprocess.run([candidate, "-c", _CHECK],
                                                                capture_output=True).returncode == 0:
                _interpreter = candidate
                break
        else:
            raise RuntimeError("no Python with the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0)")
    return _interpreter


def read_page(pid, timeout=30):
    """The top document that the shell with process id `pid` shows, as a
    dict (see above), or None when it cannot be read right now."""
    done = subprocess.run([_find_interpreter(), os.path.abspath(__file__), str(pid)], capture_output=True,
                          timeout=timeout)
    if done.returncode != 0:
        return None
    return json.loads(done.stdout)


def page_texts(page):
    """The page's nodes as "role: name / text" lines, for failure messages."""
    if not page or page.get("title") is None:
        return "(no document)"
    return "\n".join("%s: %s / %s" % (n["role"], n["name"], n["text"]) for n in page["nodes"])


# --- the reader itself, run under an interpreter with the bindings ---------

def _text_of(Atspi, node):
    try:
        count = Atspi.Text.get_character_count(node)
        return Atspi.Text.get_text(node, 0, count)
    except Exception:
        return ""


def _walk(Atspi, node, out):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        out.append({"role": child.get_role_name(), "name": child.get_name() or "", "text": _text_of(Atspi, child)})
        _walk(Atspi, child, out)


def _find_document(Atspi, node):
    if node.get_role() == Atspi.Role.DOCUMENT_WEB:
        return node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child is not None and _find_document(Atspi, child)
        if found:
            return found
    return None


def _main(pid):
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None or app.get_process_id() != pid:
            continue
        document = _find_document(Atspi, app)
        if document is None:
            break
        nodes = []
        _walk(Atspi, document, nodes)
        json.dump({"title": document.get_name() or "", "nodes": nodes}, sys.stdout, ensure_ascii=False)
        return 0
    json.dump({"title": None}, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(_main(int(sys.argv[1])))
