#!/usr/bin/python3
"""The main window as a screen reader meets it, over AT-SPI.

Starts the demo game server on 127.0.0.1 with scripted rolls and the program against it, then checks over
the accessibility bus: every box, button and check box is named for what it is (the six wanted boxes told
apart), the log gives the server's text through the Text interface, a new server line comes with a
text-inserted event holding it, and a qualifying roll is announced on the status line and, while the
focus is in the send box, by a notification that comes into view with it as its name (a screen reader
speaks only the focused control's changes, but a notification wherever the focus is). It checks too that
a refused connect is announced with its reason, that the notifications sit in the status line of a frame
(read without the window's name before them), that the values read their numbers where they are drawn,
that the buttons tell their Alt keys and Alt+A and Alt+I press theirs, and, in a fast run over telnet,
that the send box is a password box only at the password and that no roll count is left to be spoken
once the roll is accepted. In the log, each caret key moves the caret with a caret-moved event and the text
interface gives the line at the caret; with the focus in the log, a new server line is announced there
too. Every wait is for an event or a condition, with a bound; any failure exits
non-zero with what was missing.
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
CONTROL_MASK = 1 << 2  # the X server's Control modifier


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


def press(keysym, control=False):
    """Types a key on the X server, as the player would, with Control held if asked."""
    if control:
        pyatspi.Registry.generateKeyboardEvent(CONTROL_MASK, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    finally:
        if control:
            pyatspi.Registry.generateKeyboardEvent(CONTROL_MASK, None, pyatspi.KEY_UNLOCKMODIFIERS)


def check_log_caret(log):
    """Walks the focused log with the caret keys: each sends a caret-moved event where the caret went, and
    the text interface's line at the caret holds it. Returns the keys walked."""
    moves = []

    def moved(e):
        if e.source is not None and e.source.name == "Log":
            moves.append(e.detail1)

    pyatspi.Registry.registerEventListener(moved, "object:text-caret-moved")
    try:
        # With no window manager the keys go to the window under the pointer.
        x, y, width, height = log.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + width // 2, y + height // 2, "abs")
        log.queryComponent().grabFocus()
        pump_until(lambda: log.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the log")
        text = log.queryText()
        count = text.characterCount
        whole = text.getText(0, count)
        # Each key, and what must hold of the caret's offset, the line's start and end there, and the
        # offset and line start before the key.
        steps = [
            ("Ctrl+End", 0xFF57, True, lambda o, s, e, before, start: o == count),
            ("Up", 0xFF52, False, lambda o, s, e, before, start: s < start),
            ("Home", 0xFF50, False, lambda o, s, e, before, start: o == s),
            ("End", 0xFF57, False, lambda o, s, e, before, start: o in (e - 1, e) and o >= before),
            ("Down", 0xFF54, False, lambda o, s, e, before, start: s > start),
            ("Ctrl+Home", 0xFF50, True, lambda o, s, e, before, start: o == 0),
            ("Right", 0xFF53, False, lambda o, s, e, before, start: o == before + 1),
            ("Left", 0xFF51, False, lambda o, s, e, before, start: o == before - 1),
            ("Page Down", 0xFF56, False, lambda o, s, e, before, start: s > start),
            ("Page Up", 0xFF55, False, lambda o, s, e, before, start: s == 0),
        ]
        before, start = text.caretOffset, 0
        for name, keysym, control, holds in steps:
            del moves[:]
            press(keysym, control)
            offset = pump_until(lambda: moves[-1:], f"a caret-moved event for {name} in the log")[0]
            line, line_start, line_end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            if not (line_start <= offset <= line_end) or line != whole[line_start:line_end]:
                raise Failure(f"{name}: the line at the caret ({offset}) reads {line!r} from {line_start} to "
                              f"{line_end}, not the log's text there")
            if not holds(offset, line_start, line_end, before, start):
                raise Failure(f"{name}: the caret went from {before} to {offset}, on the line {line!r}")
            if text.caretOffset != offset:
                raise Failure(f"{name}: the event says {offset}, the caret is at {text.caretOffset}")
            before, start = offset, line_start
        return len(steps)
    finally:
        pyatspi.Registry.deregisterEventListener(moved, "object:text-caret-moved")


def check_focused_log_speaks(log, send_box, send_button, inserted):
    """With the focus in the log, an empty line sent has the server ask for the name again: the line is
    inserted and also announced, in a notification that comes into view while the log keeps the focus (a
    reader drops an insert it did not cause, even in the focused control)."""
    shown = []

    def keep_shown(e):
        if e.detail1 and role(e.source) == "notification":
            shown.append((e.source.name, log.getState().contains(pyatspi.STATE_FOCUSED)))

    pyatspi.Registry.registerEventListener(keep_shown, "object:state-changed:showing")
    try:
        log.queryComponent().grabFocus()
        pump_until(lambda: log.getState().contains(pyatspi.STATE_FOCUSED), "the focus in the log")
        asked = sum(NAME_PROMPT in said for name, _, said in inserted if name == "Log")
        send_box.queryEditableText().setTextContents("")
        send_button.queryAction().doAction(0)
        pump_until(lambda: sum(NAME_PROMPT in said for name, _, said in inserted if name == "Log") > asked,
                   f"a text-inserted event on the log holding {NAME_PROMPT!r} again")
        pump_until(lambda: any(NAME_PROMPT in name and focused for name, focused in shown),
                   f"a notification showing {NAME_PROMPT!r} while the log has the focus")
        if sum(NAME_PROMPT in name for name, _ in shown) != 1:
            raise Failure(f"the server's question was announced other than once: {shown}")
    finally:
        pyatspi.Registry.deregisterEventListener(keep_shown, "object:state-changed:showing")


def start_server(server, sequence=SEQUENCE, extra=()):
    proc = subprocess.Popen(
        [server, "--bind", "127.0.0.1", "--port", "0", "--once", "--sequence", sequence, "--seed", "1", *extra],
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


# The buttons a player reaches by Alt and a letter, and the letter.
SHORTCUTS = {"Connect": "C", "Disconnect": "I", "Accept Roll": "A", "Discard Roll": "D", "Send": "S",
             "Select file": "F"}
FAST_ROLLS = 350  # short rolls before the one that qualifies, in the fast run
PASSWORD_PROMPT = "Pick a good password:"


def closed_port():
    """A port on 127.0.0.1 that refuses connections, held while the socket lives."""
    import socket
    sock = socket.socket()
    sock.bind(("127.0.0.1", 0))
    return sock, sock.getsockname()[1]


def find_named(window, name, roles=None):
    return next((c for c in walk(window) if named(c) == name and (roles is None or role(c) in roles)), None)


def press_alt(letter, window):
    """Alt and a letter, as the keyboard sends them: with no window manager, to the window under the
    pointer, so the pointer is put on the window first."""
    x, y, w, h = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + 5, "abs")
    alt = 64  # the left Alt key's keycode on Xvfb's default keymap
    key = pyatspi.Registry.generateKeyboardEvent
    # Keycodes of the letters on Xvfb's default (US) keymap.
    codes = {"A": 38, "C": 54, "D": 40, "F": 41, "I": 31, "S": 39}
    key(alt, None, pyatspi.KEY_PRESS)
    key(codes[letter], None, pyatspi.KEY_PRESSRELEASE)
    key(alt, None, pyatspi.KEY_RELEASE)


def check_connect_failure(by_name, shown):
    """A refused connect is announced with its reason, as the status changes."""
    sock, port = closed_port()
    try:
        port_box = by_name["Port"]
        kept = port_box.queryText().getText(0, -1)
        port_box.queryEditableText().setTextContents(str(port))
        by_name["Connect"].queryAction().doAction(0)
        said = f"Failed to connect to 127.0.0.1:{port}: connection refused"
        pump_until(lambda: any(said in name for name, _ in shown), f"a notification saying {said!r}")
        port_box.queryEditableText().setTextContents(kept)
    finally:
        sock.close()


def check_unpadded(window, shown):
    """Announcements are notifications of the status line in an application's window (a frame), which a
    reader speaks by their text alone, not after the window's name and role and "notification"."""
    if role(window) != "frame":
        raise Failure(f"the main window is a {role(window)!r}, not a frame")
    notes = [c for c in walk(window) if role(c) == "notification"]
    if not notes:
        raise Failure(f"no notification in the window; shown: {shown}")
    stray = [role(n.parent) for n in notes if role(n.parent) != "status bar"]
    if stray:
        raise Failure(f"notifications outside the status line, in: {stray}")


def check_values(window, expected):
    """Each value label reads its number through the Text interface, drawn inside the label, where a
    review of the screen finds it; the status line too."""
    for name, number in expected.items():
        # The label before the roll count has the same name; the value is the one with text to read.
        label = next((c for c in walk(window) if role(c) == "label" and c.name == name
                      and "Text" in c.get_interfaces()), None)
        if label is None:
            raise Failure(f"no label called {name!r} with text to read")
        text = label.queryText()
        read = text.getText(0, text.characterCount)
        if read != number:
            raise Failure(f"{name!r} reads {read!r}, not {number!r}")
        x, y, w, h = label.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        rx, ry, rw, rh = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
        if rw <= 0 or rh <= 0 or rx < x or ry < y or rx + rw > x + w or ry + rh > y + h:
            raise Failure(f"{name!r}'s text is placed at {(rx, ry, rw, rh)}, outside the label at {(x, y, w, h)}")
    status = next(c for c in walk(window) if role(c) == "status bar")
    text = status.queryText()
    if not text.getText(0, text.characterCount) or text.getRangeExtents(0, 1, pyatspi.DESKTOP_COORDS)[2] <= 0:
        raise Failure("the status line gives no text a review can place")


def check_shortcuts(window):
    """Each of the buttons that can be pressed now tells its Alt key through its action (a disabled button
    has no action to tell it by); returns the names of those checked."""
    checked = set()
    for name, letter in SHORTCUTS.items():
        button = find_named(window, name, ("push button",))
        if button is None:
            raise Failure(f"no button called {name!r}")
        if not button.getState().contains(pyatspi.STATE_SENSITIVE):
            continue
        binding = button.queryAction().getKeyBinding(0)
        if letter.lower() not in binding.lower() or "alt" not in binding.lower():
            raise Failure(f"{name!r} tells the key {binding!r}, not Alt+{letter}")
        checked.add(name)
    return checked


def check_fast_run(opts, window, shown, renamed):
    """A fast run with auto accept over telnet: the send box is a password box only while the server asks for
    the password, and once the roll is accepted no roll count is left to be spoken."""
    server, port = start_server(opts.server, ";".join(["3,3,3,3,3,3"] * FAST_ROLLS + ["18,17,16,15,14,9"]),
                                ("--telnet",))
    try:
        # Alt+I ends the first game, and it is announced.
        before = len(shown)
        press_alt(SHORTCUTS["Disconnect"], window)
        pump_until(lambda: any(name == "Disconnected" for name, _ in shown[before:]),
                   "Alt+I to disconnect, announced as 'Disconnected'")
        by_name = {named(c): c for c in walk(window) if role(c) in CONTROL_ROLES}
        by_name["Port"].queryEditableText().setTextContents(str(port))
        auto = by_name["Auto accept"]
        if not auto.getState().contains(pyatspi.STATE_CHECKED):
            auto.queryAction().doAction(0)
        before = len(shown)
        by_name["Connect"].queryAction().doAction(0)
        pump_until(lambda: any(name == "Connected" for name, _ in shown[before:]),
                   "a notification saying 'Connected'")

        def send_box():
            return find_named(window, "Text to send", ("text", "password text"))

        send_box().queryEditableText().setTextContents("Tester")
        find_named(window, "Send", ("push button",)).queryAction().doAction(0)
        pump_until(lambda: role(send_box() or window) == "password text",
                   "the send box read as a password box at the password prompt")
        send_box().queryEditableText().setTextContents("secret")
        find_named(window, "Send", ("push button",)).queryAction().doAction(0)
        pump_until(lambda: any("Roll accepted" in name for name, _ in shown[before:]),
                   "a notification saying the roll was accepted")
        accepted = next(i for i in range(before, len(shown)) if "Roll accepted" in shown[i][0])
        # Time for a reader that fell behind to come to the events still waiting: each notification is read
        # here as it is handled, late, as a reader reads it.
        deadline = time.monotonic() + 1.5
        pump_until(lambda: time.monotonic() > deadline, "a moment of quiet", bound=5)
        counts = [name for name, _ in shown[accepted + 1:] if name.endswith(" rolls")]
        if counts:
            raise Failure(f"roll counts announced after the accept: {counts}")
        left = [n.name for n in walk(window) if role(n) == "notification" and n.name.endswith(" rolls")]
        if left:
            raise Failure(f"a roll count is still there to be read after the accept: {left}")
        # The counts came into view while the program rolled; read this late, each reads as the count of
        # the moment it is read, here blank, the roll having been accepted since.
        counts = [name for name, _ in shown[before:accepted] if name.endswith(" rolls") or not name]
        if not counts:
            raise Failure(f"no roll count came into view in the fast run: {shown[before:]}")
        box = send_box()
        if role(box) != "text":
            raise Failure(f"after the password the send box reads as {role(box)!r}, not 'text'")
        return len(counts), sum(1 for name in counts if not name)
    finally:
        server.kill()
        server.wait()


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

        keys_told = check_shortcuts(window)
        check_connect_failure(by_name, shown)
        # Connecting brings the server's greeting and its first question.
        by_name["Connect"].queryAction().doAction(0)
        pump_until(lambda: told(inserted, NAME_PROMPT, source="Log"),
                   f"a text-inserted event on the log holding {NAME_PROMPT!r}")
        text = log.queryText()
        whole = text.getText(0, text.characterCount)
        last = whole.rstrip("\n").split("\n")[-1]
        if NAME_PROMPT not in last:
            raise Failure(f"the log's last line reads {last!r}, not the server's {NAME_PROMPT!r}")
        caret_keys = check_log_caret(log)
        check_focused_log_speaks(log, by_name["Text to send"], by_name["Send"], inserted)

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
        check_unpadded(window, shown)
        check_values(window, {"Str, current": "18", "Other, current": "9", "Str, max": "18", "Total rolls": "3"})
        keys_told |= check_shortcuts(window)
        if keys_told != set(SHORTCUTS):
            raise Failure(f"shortcuts told only by {sorted(keys_told)}")
        # Alt+A accepts the waiting roll from the send box.
        press_alt(SHORTCUTS["Accept Roll"], window)
        pump_until(lambda: told(renamed, "Roll accepted", source_role="status bar"),
                   "Alt+A to accept the roll: the status line saying 'Roll accepted'")
        counts, blank = check_fast_run(opts, window, shown, renamed)
        print(f"atspi-check: {len(controls)} controls named; the log walked with {caret_keys} caret keys, "
              f"the caret's line read at each; the log read and announced "
              f"{len(inserted)} insertions; {len(shown)} notifications shown, the qualifying roll's among "
              f"them with the focus in the send box; {counts} roll counts shown in a fast run "
              f"({blank} read blank once superseded), none after its accept")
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
