#!/usr/bin/python3
"""Start-up on weston or sway: spawn to the window's first frame, natively and through the
compositor's XWayland, interleaved run by run, as the compositor sees it: on weston the moment
the toplevel is among its mapped views, polled every 2 ms through the tests' weston module; on
sway the moment its tree shows the window visible (swaymsg, polled as often as it answers).

Run it under tests/wayland/with-weston --xwayland, with VELKORA_WESTON_PROBE_MODULE naming the
built module by its full path (build/<preset>/tests/program/velkora_weston_probe.so):

    VELKORA_WESTON_PROBE_MODULE=$PWD/build/release/tests/program/velkora_weston_probe.so \\
        tests/wayland/with-weston --xwayland bench/wayland_startup.py build/release/app/velkora

or under tests/wayland/with-sway, which needs nothing more:

    tests/wayland/with-sway bench/wayland_startup.py build/release/app/velkora

Prints, per way, the median and the range in ms, and the ratio to the program's own choice on
that compositor (XWayland on weston, native on sway). A second argument names the caption to
wait for, for another program than velkora (bench/bare_window's is "Bare window  Велкора").
"""

import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

POLL = float(os.environ.get("VELKORA_BENCH_POLL", "0.002"))
# The caption every test expects, from the one place the C++ tests take it from.
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
with open(os.path.join(ROOT, "tests", "support", "expected_caption.h"), encoding="utf-8") as header:
    CAPTION = re.search(r'ExpectedCaption = "([^"]*)"', header.read()).group(1)
ROUNDS = int(os.environ.get("VELKORA_BENCH_ROUNDS", "15"))


def visible_on_sway():
    """Whether sway's tree holds the window, shown."""
    tree = subprocess.run(["swaymsg", "-r", "-t", "get_tree"], capture_output=True, text=True)
    if tree.returncode != 0:
        return False
    nodes = [json.loads(tree.stdout)]
    while nodes:
        node = nodes.pop()
        if node.get("name") == CAPTION and node.get("visible"):
            return True
        nodes.extend(node.get("nodes", []) + node.get("floating_nodes", []))
    return False


def shown():
    """Whether the compositor shows the window."""
    if "SWAYSOCK" in os.environ:
        return visible_on_sway()
    return mapped(os.environ["VELKORA_WESTON_PROBE"])


def mapped(probe):
    """Whether weston has the window among its mapped views."""
    try:
        os.remove(probe)
    except FileNotFoundError:
        pass
    # The probe module's request for its list of toplevels (tests/wayland/weston_probe.cpp).
    requests = os.open(probe + ".requests", os.O_WRONLY | os.O_NONBLOCK)
    os.write(requests, b"l")
    os.close(requests)
    deadline = time.monotonic() + 1
    while not os.path.exists(probe) and time.monotonic() < deadline:
        time.sleep(0.0005)
    try:
        with open(probe, encoding="utf-8") as toplevels:
            return any(line.split("\t")[0] == CAPTION for line in toplevels)
    except FileNotFoundError:
        return False


def first_frame(program, variables):
    home = tempfile.mkdtemp(prefix="velkora-bench-")
    runtime = tempfile.mkdtemp(prefix="velkora-bench-run-")
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="wayland",
               WAYLAND_DISPLAY=os.path.join(os.environ["XDG_RUNTIME_DIR"],
                                            os.environ["WAYLAND_DISPLAY"]), **variables)
    start = time.monotonic()
    child = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    elapsed = None
    while time.monotonic() - start < 10:
        if shown():
            elapsed = (time.monotonic() - start) * 1000
            break
        time.sleep(POLL)
    child.terminate()
    child.wait()
    while shown():  # gone before the next run
        time.sleep(0.01)
    return elapsed


def main(program):
    if "SWAYSOCK" in os.environ:
        choice = "native (the choice on sway)"
        ways = {
            choice: {"QT_QPA_PLATFORM": "wayland", "QT_WAYLAND_DISABLE_WINDOWDECORATION": "1"},
            "XWayland": {"QT_QPA_PLATFORM": "xcb"},
        }
    else:
        choice = "XWayland (the choice on weston)"
        ways = {
            choice: {"QT_QPA_PLATFORM": "xcb"},
            "native, Qt's title bar": {"QT_QPA_PLATFORM": "wayland"},
            "native, no title bar (no EGL)": {"QT_QPA_PLATFORM": "wayland",
                                              "QT_WAYLAND_DISABLE_WINDOWDECORATION": "1"},
        }
    # XWayland is started on demand, as on most desktops; its own start is not the program's.
    warm = subprocess.Popen([program], env=dict(os.environ, QT_QPA_PLATFORM="xcb",
                                                HOME=tempfile.mkdtemp(prefix="velkora-bench-")),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    warm.terminate()
    warm.wait()
    while shown():
        time.sleep(0.01)
    times = {way: [] for way in ways}
    for _ in range(ROUNDS):
        for way, variables in ways.items():
            elapsed = first_frame(program, variables)
            if elapsed is not None:
                times[way].append(elapsed)
    reference = statistics.median(times[choice])
    for way, values in times.items():
        median = statistics.median(values)
        print("%-34s median %6.1f ms (%5.1f-%5.1f, %d runs), %.2fx the choice"
              % (way, median, min(values), max(values), len(values), median / reference))


if __name__ == "__main__":
    if len(sys.argv) == 3:
        CAPTION = sys.argv[2]
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(sys.argv[1])
