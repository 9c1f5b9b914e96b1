#!/usr/bin/python3
"""The main window as a screen reader meets it, over AT-SPI.

Starts the demo game server on 127.0.0.1 with scripted rolls and the program against it, then checks over
the accessibility bus: every box, button and check box is named for what it is (the six wanted boxes told
apart), the log gives the server's text through the Text interface, a new server line comes with a
text-inserted event holding it, and a qualifying roll is announced on the status line and, while the
focus is in the send box, by a notification that comes into view with it as its name (a screen reader
speaks only the focused control's changes, but a notification wherever the focus is). Every wait is for
an event or a condition, with a bound; any failure exits non-zero with what was missing.
"""
import argparse
import os
import select
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

STATS = ["Str", "Int", "Wis", "Dex", "Con", "Other"]
PARSE = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth"
# Rolls that fall short, then one that meets every default minimum.
SEQUENCE = "3,3,3,3,3,3;4,4,4,4,4,4;18,17,16,15,14,9"
QUALIFIES = "Roll qualifies: Str 18, Int 17, Wis 16, Dex 15, Con 14, Other 9, Total 80"
NAME_PROMPT = "By what name are you known?"
KEEP_PROMPT = "Keep these stats? (y/n)"
CONTROL_ROLES = ("push button", "check box", "text", "entry", "password text", "combo box")
BOUND = 20.0  # seconds for any one wait


class Failure(Exception):
    pass


def pump_until(condition, what, bound=BOUND):
    """Runs the main loop, where AT-SPI delivers events, until condition() holds or the bound passes."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + bound
    # A timer wakes the loop so that the bound is kept while no event comes.
    tick = GLib.timeout_add(50, lambda: True)
    try:
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise Failure(f"gave up after {bound:.0f} s waiting for {what}")
            context.iteration(True)
    finally:
        GLib.source_remove(tick)


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:  # the object went away while we walked
        return ""


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def named(acc):
    """What a reader calls a control: the label that points at it where one does (a combo box is named by
    its text and read by its label), else its own name."""
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                label = relation.getTarget(i)
                if label is not None and label.name:
                    return label.name
    return acc.name or ""


def start_server(server):
    proc = subprocess.Popen(
        [server, "--bind", "127.0.0.1", "--port", "0", "--once", "--sequence", SEQUENCE, "--seed", "1"],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    ready, _, _ = select.select([proc.stdout], [], [], BOUND)
    line = proc.stdout.readline() if ready else ""
    if not line.startswith("listening on "):
        proc.kill()
        raise Failure(f"the demo server did not say where it listens: {line!r} {proc.stderr.read()!r}")
    return proc, int(line.rsplit(":", 1)[1])


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:
            continue
    return None


def main():
    args = argparse.ArgumentParser()
    args.add_argument("--program", required=True)
    args.add_argument("--server", required=True)
    args.add_argument("--work", required=True)
    opts = args.parse_args()

    # What the events told: (the source's name, its role, the text or new name) of each.
    inserted, renamed = [], []
    # Notifications that came into view: (their name, whether the send box had the focus then).
    shown = []

    def keep(events):
        # A name change carries no text of its own here: the source's new name is read.
        def record(e):
            data = e.any_data if isinstance(e.any_data, str) else (e.source.name if e.source else "")
            events.append((e.source.name if e.source else "", role(e.source), data))
        return record

    pyatspi.Registry.registerEventListener(keep(inserted), "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(keep(renamed), "object:property-change:accessible-name")
    send_box = None

    def keep_shown(e):
        if e.detail1 and role(e.source) == "notification":
            focused = send_box is not None and send_box.getState().contains(pyatspi.STATE_FOCUSED)
            shown.append((e.source.name, focused))

    pyatspi.Registry.registerEventListener(keep_shown, "object:state-changed:showing")

    def told(events, text, source=None, source_role=None):
        return any(text in said for name, r, said in events
                   if (source is None or name == source) and (source_role is None or r == source_role))

    try:
        server, port = start_server(opts.server)
    except Failure as failure:
        print(f"atspi-check: FAILED: {failure}", file=sys.stderr)
        return 1
    program = None
    try:
        with open(os.path.join(opts.work, "settings.txt"), "w") as settings:
            settings.write(f"127.0.0.1\n{port}\n{PARSE}\n")
        program = subprocess.Popen([opts.program], cwd=opts.work)
        app = pump_until(lambda: find_app(program.pid), "the program on the accessibility bus")
        window = pump_until(
            lambda: next((c for c in walk(app) if role(c) in ("frame", "dialog", "window")), None),
            "the main window")
        expected = [f"{s}, wanted" for s in STATS] + ["Total, wanted"]
        others = ["Server", "Port", "Text to send", "Parse string", "Connect", "Send", "Auto accept"]

        def find_controls():
            return [c for c in walk(window) if role(c) in CONTROL_ROLES]

        try:
            pump_until(lambda: set(expected + others) <= {named(c) for c in find_controls()},
                       "the window's controls, named")
        except Failure:
            raise Failure(f"the controls are called {sorted(named(c) for c in find_controls())}; wanted among "
                          f"them: {expected + others}")
        controls = find_controls()
        # Every box, button and check box says what it is, and the wanted boxes are told apart.
        unnamed = [role(c) for c in controls if not named(c).strip() or named(c).strip().isdigit()]
        if unnamed:
            raise Failure(f"controls without a name that says what they are: {unnamed}")
        wanted = [named(c) for c in controls if named(c).endswith(", wanted")]
        if sorted(wanted) != sorted(expected):
            raise Failure(f"the wanted boxes are called {wanted}, not {expected}")
        by_name = {named(c): c for c in controls}
        log = next((c for c in walk(window) if c.name == "Log"), None)
        if log is None:
            raise Failure("no control called 'Log'")
        status = next((c for c in walk(window) if role(c) == "status bar"), None)
        if status is None:
            raise Failure("no status bar")

        # Connecting brings the server's greeting and its first question.
        by_name["Connect"].queryAction().doAction(0)
        pump_until(lambda: told(inserted, NAME_PROMPT, source="Log"),
                   f"a text-inserted event on the log holding {NAME_PROMPT!r}")
        text = log.queryText()
        whole = text.getText(0, text.characterCount)
        last = whole.rstrip("\n").split("\n")[-1]
        if NAME_PROMPT not in last:
            raise Failure(f"the log's last line reads {last!r}, not the server's {NAME_PROMPT!r}")

        # A name sent starts the rolls: the short ones are answered, the last one qualifies. The focus
        # stays in the send box, where a player types.
        send_box = by_name["Text to send"]
        send_box.queryComponent().grabFocus()
        pump_until(lambda: send_box.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the send box")
        send_box.queryEditableText().setTextContents("Tester")
        by_name["Send"].queryAction().doAction(0)
        pump_until(lambda: told(inserted, KEEP_PROMPT, source="Log"),
                   f"a text-inserted event on the log holding {KEEP_PROMPT!r}")
        pump_until(lambda: told(renamed, QUALIFIES, source_role="status bar"),
                   f"the status line announcing {QUALIFIES!r}")
        pump_until(lambda: any(QUALIFIES in name and focused for name, focused in shown),
                   f"a notification showing {QUALIFIES!r} while the send box has the focus")
        if not any(KEEP_PROMPT in name for name, _ in shown):
            raise Failure(f"the server's {KEEP_PROMPT!r} was not announced; notifications: {shown}")
        print(f"atspi-check: {len(controls)} controls named; the log read and announced "
              f"{len(inserted)} insertions; {len(shown)} notifications shown, the qualifying roll's among "
              f"them with the focus in the send box")
        return 0
    except Failure as failure:
        print(f"atspi-check: FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        if program:
            program.terminate()
            try:
                program.wait(BOUND)
            except subprocess.TimeoutExpired:
                program.kill()
        server.kill()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
