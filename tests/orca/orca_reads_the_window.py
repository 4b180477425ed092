#!/usr/bin/python3
"""The window as a blind pupil meets it: the real screen reader, Orca, on a real X server with a
window manager, driven by keyboard alone, and what Orca says read from its debug log.

Starts its own X server, session and AT-SPI buses, and needs Debian's xvfb, dbus-daemon,
dbus-bin, at-spi2-core, openbox, xdotool, orca, speech-dispatcher and
speech-dispatcher-espeak-ng. Speech goes to ALSA's null device. Everything it starts is stopped when it ends.

Usage: orca_reads_the_window.py PROGRAM
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ORCA_LAUNCHER = r"""
import builtins, runpy, sys
# Orca's debug log is block-buffered; the test reads it while Orca speaks.
log = sys.argv[1]
real_open = builtins.open
def line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = line_buffered
with real_open("/usr/bin/orca", encoding="utf-8") as launcher:
    # Orca 51 keeps its settings in the user's data folder, which the session's home holds.
    prefs = ["--user-prefs", sys.argv[2]] if "--user-prefs" in launcher.read() else []
# Without a log (the speech benchmark), no debug output at all: it slows Orca down.
sys.argv = ["orca"] + (["--debug-file", log] if log else []) + prefs
# Orca refuses to start beside another Orca of the same user, and names its process "orca",
# which that user's own "orca --replace" would kill. This one lives in a session of its own:
# it neither looks for the user's screen reader nor can be mistaken for it. Orca 51 renamed
# these two functions.
orca = runpy.run_path("/usr/bin/orca", run_name="velkora_test_orca")
names = orca["main"].__globals__
for name in ("otherOrcas", "other_orcas"):
    if name in names:
        names[name] = lambda: []
for name in ("setProcessName", "set_process_name"):
    if name in names:
        names[name] = lambda name: None
# Mouse review, which a pupil turns on with a key of their own choosing (none is bound by
# default), comes on at SIGUSR2, once Orca runs: Orca 48 fails to start with it already on.
# Orca 48 and 51 moved the reviewer.
import signal
from gi.repository import GLib
def mouse_review_on():
    try:
        from orca import mouse_presenter
        mouse_presenter.get_presenter().toggle_mouse_review(None)
    except ImportError:
        from orca import mouse_review
        getattr(mouse_review, "get_reviewer", lambda: mouse_review.reviewer)().toggle()
    return GLib.SOURCE_CONTINUE
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, mouse_review_on)
sys.exit(orca["main"]())
"""

# The caption every test expects, from the one place the C++ tests take it from.
TESTS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(TESTS, "support", "expected_caption.h"), encoding="utf-8") as header:
    CAPTION = re.search(r'ExpectedCaption = "([^"]*)"', header.read()).group(1)
# Orca 51 no longer says a frame's role, and leaves the position out of a single "where am I".
with open("/usr/lib/python3/dist-packages/orca/orca_platform.py", encoding="utf-8") as platform:
    ORCA_MAJOR = int(re.search(r'^version\s*=\s*"([0-9]+)', platform.read(), re.M).group(1))
# The role of the top-level accessible that bears the caption, as AT-SPI gives it to Orca.
CAPTION_ROLE = r"""
import sys, pyatspi
desktop = pyatspi.Registry.getDesktop(0)
roles = [window.getRoleName() for app in desktop if app for window in app
         if window and window.name == sys.argv[1]]
print(" ".join(roles))
"""
# Where an option or a list entry is on the screen, as AT-SPI tells it: the named one, or the
# first list entry shown and not selected; its name and centre.
CENTRE_OF = r"""
import sys, pyatspi
role, name = sys.argv[2], sys.argv[3]
desktop = pyatspi.Registry.getDesktop(0)
def found(node):
    if node.getRoleName() == role and (name and node.name == name or not name and node.getState()
            .contains(pyatspi.STATE_SHOWING) and not node.getState().contains(pyatspi.STATE_SELECTED)):
        return node
    for child in node:
        hit = child and found(child)
        if hit:
            return hit
for app in desktop:
    for window in app or []:
        hit = window and window.name == sys.argv[1] and found(window)
        if hit:
            x, y, width, height = hit.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            print(x + width // 2, y + height // 2, hit.name)
            sys.exit(0)
sys.exit("no %s %r in the window" % (role, name))
"""


def pointer_by_frame():
    """From at-spi2-core 2.60 on, Orca follows the pointer through AT-SPI's own pointer
    monitor, which on X11 takes the window under the pointer to be its frame's owner: under
    openbox, openbox, so that Orca presents nothing. The version there, else None."""
    version = subprocess.run(
        ["/usr/bin/python3", "-c", "import gi; gi.require_version('Atspi', '2.0'); "
         "from gi.repository import Atspi; print(*Atspi.get_version())"],
        capture_output=True, text=True).stdout.split()
    if len(version) == 3 and tuple(map(int, version)) >= (2, 59, 90):
        return ".".join(version)
    return None


# What Orca shows on the braille display, as its log has it whether or not one is attached.
BRAILLE = re.compile(r"BRAILLE LINE:  '(.*)'$", re.M)
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: ?\{|$)")
# A pick's announcement, heard as one utterance: the whole report, after the snake where one was
# picked in the list. Orca says "notification" first where Qt shows a notification (Qt 6.4;
# Orca 48 says it as an utterance of its own), and nothing more for Qt 6.8's announcement.
ANNOUNCEMENT = re.compile(r"(?:notification )?((?:[^.]+\. )?Избран континент: [^.]+\. "
                          r"Видове отровни змии: .*)")


def utterances(said):
    """What was said, with a lone "notification" joined to what follows it."""
    joined = []
    for phrase in said:
        if joined and joined[-1] == "notification":
            joined[-1] += " " + phrase
        else:
            joined.append(phrase)
    return joined


class Session:
    """An X server, a window manager, speech and Orca, all in a scratch home."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="velkora-orca-")
        self.processes = []
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(os.path.join(home, ".config", "speech-dispatcher"))
        os.makedirs(runtime, mode=0o700)
        with open(os.path.join(home, ".config", "speech-dispatcher", "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n')
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                     "QT_QPA_PLATFORMTHEME", "SPEECHD_ADDRESS"):
            self.env.pop(name, None)
        # Settings in the scratch home only; Orca 51 keeps its own in GSettings.
        self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"), GSETTINGS_BACKEND="memory",
                        XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        LANGUAGE="", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        self.log = os.path.join(self.root, "orca.log")

    def start(self, *command, **kwargs):
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                   pass_fds=kwargs.get("pass_fds", ()),
                                   stdout=kwargs.get("stdout", subprocess.DEVNULL),
                                   stderr=kwargs.get("stderr", subprocess.DEVNULL))
        self.processes.append(process)
        return process

    def start_desktop(self):
        read, write = os.pipe()
        self.start("Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", "-noreset", pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as displayfd:  # written once the server is ready
            number = displayfd.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        # The buses after the X server, as a desktop starts them: the AT-SPI registry takes
        # the display from the session bus that starts it, and without one it hears nothing
        # of the pointer.
        read, write = os.pipe()
        self.start("dbus-daemon", "--session", "--nofork", "--nosyslog",
                   "--address=unix:path=" + os.path.join(self.env["XDG_RUNTIME_DIR"], "bus"),
                   "--print-address=%d" % write, pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as printed:  # written once the bus is ready
            self.env["DBUS_SESSION_BUS_ADDRESS"] = printed.readline().strip()
        if not self.env["DBUS_SESSION_BUS_ADDRESS"]:
            raise RuntimeError("the session bus did not start")
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)
        self.start("openbox")
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speechd.sock")
        self.start("speech-dispatcher", "--run-single", "--timeout", "0",
                   "--communication-method", "unix_socket", "--socket-path", socket,
                   "--config-dir", os.path.join(self.env["XDG_CONFIG_HOME"], "speech-dispatcher"))
        wait_for(lambda: os.path.exists(socket), "speech-dispatcher's socket")
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket

    def start_orca(self):
        prefs = os.path.join(self.root, "orca-prefs")
        os.makedirs(prefs)
        with open(os.path.join(self.root, "orca.err"), "w") as errors:
            self.orca = self.start("/usr/bin/python3", "-c", ORCA_LAUNCHER, self.log, prefs,
                                   stderr=errors)
        wait_for(lambda: "Screen reader on." in self.read_log(), "Orca to start")

    def read_log(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def stop(self):
        if os.environ.get("VELKORA_ORCA_LOG"):  # for a failure's post-mortem
            shutil.copy(self.log, os.environ["VELKORA_ORCA_LOG"])
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def wait_for(condition, what, timeout=30.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(0.1)


class Failures:
    def __init__(self):
        self.lines = []

    def expect(self, condition, message):
        if not condition:
            self.lines.append(message)


def main(program):
    session = Session()
    failures = Failures()
    try:
        # Stands for the user's own screen reader, which the test's Orca must leave alone.
        decoy = os.path.join(session.root, "orca")
        shutil.copy("/bin/sleep", decoy)
        users_orca = session.start(decoy, "infinity")
        session.start_desktop()
        session.start_orca()
        with open(os.path.join(session.root, "program.err"), "w") as errors:
            session.start(program, stderr=errors)
        wait_for(lambda: "Справка" in session.read_log(), "Orca to present the window")
        time.sleep(1)
        subprocess.run(["xdotool", "search", "--sync", "--name", CAPTION, "windowactivate",
                        "--sync"], env=session.env, check=True, stdout=subprocess.DEVNULL)
        spoken_so_far = [0]

        def step(keys, name, expected, forbidden=(), announced=None, brailled=(), action=None):
            """Presses the keys (or takes the action), waits until Orca has said and shown what
            it should and gone quiet, and checks it: the phrases expected and not the forbidden
            ones, the one announcement if any, and on the braille line the phrases brailled,
            and the announcement's beginning, and never a blank line."""
            if action:
                action()
            elif keys:
                subprocess.run(["xdotool", "key", "--delay", "300"] + keys.split(),
                               env=session.env, check=True)

            def new_text():
                return session.read_log()[spoken_so_far[0]:]

            def complete(text):
                said = utterances(SPEECH.findall(text))
                heard, shown = " ".join(said), " ".join(BRAILLE.findall(text))
                return (all(phrase in heard for phrase in expected) and
                        all(phrase in shown for phrase in brailled) and
                        (announced is None or
                         any(ANNOUNCEMENT.fullmatch(phrase) for phrase in said)))

            # Orca's words may come late and in parts on a busy machine: it is done once it has
            # said what the step expects, or at the latest after a generous limit, and has then
            # said nothing for a moment. Only speech counts: Orca 48 also writes to its log
            # every two seconds on its own.
            start = time.monotonic()
            while not SPEECH.search(new_text()) and time.monotonic() - start < 10:
                time.sleep(0.1)
            settled = time.monotonic()
            last = len(SPEECH.findall(new_text()))
            while time.monotonic() - settled < 2.0 or (not complete(new_text()) and
                                                       time.monotonic() - start < 60):
                time.sleep(0.1)
                now = len(SPEECH.findall(new_text()))
                if now != last:
                    last, settled = now, time.monotonic()
            text = new_text()
            spoken_so_far[0] += len(text)
            said = utterances(SPEECH.findall(text))
            shown = BRAILLE.findall(text)
            print("--- %s: %s" % (name, " | ".join(said)))
            print("    braille: %s" % " | ".join(shown))
            heard = " ".join(said)
            for phrase in expected:
                failures.expect(phrase in heard, "%s: Orca did not say %r" % (name, phrase))
            for phrase in forbidden:
                failures.expect(phrase not in heard, "%s: Orca said %r" % (name, phrase))
            for phrase in brailled:
                failures.expect(phrase in " ".join(shown),
                                "%s: the braille line did not show %r" % (name, phrase))
            failures.expect(all(line.strip() for line in shown),
                            "%s: the braille line went blank" % name)
            announcements = [m.group(1) for m in map(ANNOUNCEMENT.fullmatch, said) if m]
            if announced is None:
                failures.expect(not announcements, "%s: Orca announced %r" % (name, announcements))
                return said
            failures.expect(announcements == [announced],
                            "%s: Orca announced %r, not %r" % (name, announcements, announced))
            # Each utterance cuts off the one before: the report is heard whole only if last.
            failures.expect(said and ANNOUNCEMENT.fullmatch(said[-1]),
                            "%s: the announcement was not the last thing said" % name)
            # A braille display shows the report from its beginning, however few its cells.
            beginning = announced[:30]
            failures.expect(any(line.strip().startswith(beginning) for line in shown),
                            "%s: the braille line did not show %r" % (name, beginning))
            return said

        # What was said from the start until the window was active.
        step("", "start-up", [CAPTION, "Справка"] + (["frame"] if ORCA_MAJOR < 51 else []),
             ["notification"])
        roles = subprocess.run(["/usr/bin/python3", "-c", CAPTION_ROLE, CAPTION], env=session.env,
                               check=True, capture_output=True, text=True).stdout.split()
        failures.expect(roles == ["frame"], "the window's roles are %r, not one frame" % roles)
        step("Tab", "Tab to the group", ["Континенти", "Австралия", "radio button"],
             ["Вид отровна змия"], brailled=["Австралия"])
        step("Down Down", "arrows in the group", ["Африка"], ["Вид отровна змия"],
             brailled=["Африка"])
        # The pick is spoken where the pupil is, and the list is not.
        step("space", "Space on Африка", ["selected"], ["Вид отровна змия", "List", "list item"],
             announced="Избран континент: Африка. Видове отровни змии: Бумсланг. Мамба.")
        step("Down", "Down picks Евразия", ["Евразия"], ["Вид отровна змия", "List", "list item"],
             announced="Избран континент: Евразия. Видове отровни змии: Усойница.")
        # Tab into the list names the snake that is picked, and the list's whole size.
        step("Tab", "Tab to the list", ["Вид отровна змия", "List with 19 items", "Усойница"],
             ["notification"], brailled=["Усойница"])
        step("Down", "Down picks Ярара", [], ["Евразия."],
             announced="Ярара. Избран континент: Южна Америка. Видове отровни змии: "
                       "Златна змия. Ярара.")
        # Ярара is the last of the 19, wherever the list is scrolled. Twice is the detailed
        # "where am I", which says the position in every Orca.
        step("KP_Enter KP_Enter", "where am I", ["Ярара", "19 of 19"])
        # With Южна Америка checked the group's tab stop comes after the list.
        step("Tab", "Tab to the group", ["Южна Америка", "selected radio button"],
             ["notification"], brailled=["Южна Америка"])
        # Orca before 51 ends a line it reads with a full stop.
        step("Tab", "Tab to the text box", ["Справка", "Избран континент: Южна Америка"],
             ["notification"], brailled=["Справка"])
        step("Down", "next line", ["Видове отровни змии:"])
        step("Insert+KP_Enter", "read title bar", [CAPTION])

        # The pointer over an option and over a list entry: each is spoken and brailled as
        # focus would have it, and nothing is picked.
        step("", "mouse review on", ["Mouse review enabled"],
             action=lambda: session.orca.send_signal(signal.SIGUSR2))

        def pointer_to(role, name=""):
            """The named option, or a list entry shown and not picked: its name, and the
            action that moves the pointer onto it."""
            x, y, found = subprocess.run(
                ["/usr/bin/python3", "-c", CENTRE_OF, CAPTION, role, name], env=session.env,
                check=True, capture_output=True, text=True).stdout.split(maxsplit=2)
            return found.strip(), lambda: subprocess.run(["xdotool", "mousemove", x, y],
                                                         env=session.env, check=True)

        monitor = pointer_by_frame()
        if monitor:
            # Listed with the run's skipped cases (scripts/test).
            print("SKIP   : orca.xvfb the pointer on an option and a list entry: at-spi2-core "
                  "%s names the window under the pointer by its owner, which under a window "
                  "manager that frames windows is the window manager" % monitor)
        else:
            option, move = pointer_to("radio button", "Азия")
            step("", "the pointer on Азия", [option, "radio button"], ["Избран континент"],
                 brailled=[option], action=move)
            entry, move = pointer_to("list item")
            step("", "the pointer on " + entry, [entry], ["Избран континент"],
                 brailled=[entry], action=move)

        with open(os.path.join(session.root, "program.err")) as errors:
            said_on_error = errors.read()
        print("--- the program's standard error:\n" + said_on_error)
        # What a screen reader asks for is no fault of the session's: nothing to say of it.
        failures.expect("Subscription string not handled" not in said_on_error,
                        "the program spoke of Orca's subscriptions")
        # Qt 6.4's own list searched its entries for each of Orca's questions, and said so.
        failures.expect("Fix my children" not in said_on_error,
                        "the program's list could not find its own entries")
        # A screen reader slow to answer a key is no fault either: Qt then takes the key itself.
        failures.expect("keyEventError" not in said_on_error,
                        "the program spoke of a key the screen reader answered late")
        failures.expect(users_orca.poll() is None,
                        "another process named orca was stopped: %s" % users_orca.returncode)
    finally:
        session.stop()
    for line in failures.lines:
        print("FAIL: " + line)
    return 1 if failures.lines else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
