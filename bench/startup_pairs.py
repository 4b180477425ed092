#!/usr/bin/python3
"""Whole-process start-up, paired: programs run one after another, round by round, on one X
server of their own (Xvfb, no window manager) and one session bus, each measured from its spawn
to its window's map and first paint, with its peak memory by then, by velkora_first_paint.

    bench/startup_pairs.py [--rounds 25] [--cold] [--as-built] METER PROGRAM=TITLE PROGRAM=TITLE...

    bench/startup_pairs.py build/release/bench/velkora_first_paint \\
        build/release/app/velkora=Велкора \\
        "build/release/bench/velkora_plain_window=Plain window" \\
        "build/release/bench/velkora_bare_window_program=Bare window"

TITLE is a part of the window's title. Prints each run, then the medians and, against the
second program (the yardstick), the ratio of the medians and the median of the runs' ratios.
--cold empties the page cache before every run (as root: sync; echo 3 >
/proc/sys/vm/drop_caches), which slows everything else on the machine for a moment. The load
average before and after is printed: on a shared machine only the ratios within one run mean
much.
Each program runs from a stripped copy, as the package installs it: read from an emptied page
cache, a build's debug information alone costs a start some milliseconds (ld.so reads none of
it, but the file's readahead does). --as-built runs the build's own files instead.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile


def start_x_server(env):
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as answer:
        number = answer.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    env["DISPLAY"] = ":" + number
    return server


def start_session_bus(env):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    return bus


def empty_page_cache():
    os.sync()
    with open("/proc/sys/vm/drop_caches", "w") as caches:
        caches.write("3\n")


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def install(program, folder, number):
    """A stripped copy of the program, under its own name, as the package installs it."""
    copy = os.path.join(folder, str(number), os.path.basename(program))
    os.makedirs(os.path.dirname(copy))
    subprocess.run(["strip", "-o", copy, program], check=True)
    return copy


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n", 1)[0])
    parser.add_argument("--rounds", type=int, default=25)
    parser.add_argument("--cold", action="store_true", help="empty the page cache before each run")
    parser.add_argument("--as-built", action="store_true",
                        help="run the build's own files, not stripped copies")
    parser.add_argument("meter")
    parser.add_argument("programs", nargs="+", metavar="PROGRAM=TITLE")
    arguments = parser.parse_args()
    programs = [p.split("=", 1) for p in arguments.programs]
    if len(programs) < 2 or any(len(p) != 2 for p in programs):
        sys.exit("two or more PROGRAM=TITLE")
    if arguments.cold and os.geteuid() != 0:
        sys.exit("--cold empties the page cache, which only root may")

    env = dict(os.environ)
    # As on a desktop session: a runtime folder of the user's own.
    runtime = tempfile.mkdtemp(prefix="velkora-startup-")
    env["XDG_RUNTIME_DIR"] = runtime
    # Beside the build, on its disk: /tmp may be a tmpfs, which an emptied cache leaves in memory.
    installed = tempfile.mkdtemp(prefix="installed-",
                                 dir=os.path.dirname(os.path.abspath(arguments.meter)))
    # The figures name each program as given; the run may be of its stripped copy.
    runs = {name: name if arguments.as_built else install(name, installed, k)
            for k, (name, _) in enumerate(programs)}
    server = start_x_server(env)
    bus = start_session_bus(env)
    figures = {name: [] for name, _ in programs}
    print("load before: %s" % load())
    try:
        for _ in range(arguments.rounds):
            for name, title in programs:
                if arguments.cold:
                    empty_page_cache()
                run = subprocess.run([arguments.meter, "--title", title, "--", runs[name]], env=env,
                                     capture_output=True, text=True)
                line = run.stdout.strip()
                print("%s %s" % (name, line or run.stderr.strip()))
                if run.returncode == 0:
                    figures[name].append({k: float(v) for k, v in re.findall(r"(\w+)=([\d.]+)",
                                                                               line)})
    finally:
        bus.terminate()
        server.terminate()
        bus.wait()
        server.wait()
        shutil.rmtree(runtime, ignore_errors=True)
        shutil.rmtree(installed, ignore_errors=True)
    print("load after: %s" % load())

    yardstick = programs[1][0]
    rounds = min(len(runs) for runs in figures.values())
    for key in ("map_ms", "paint_ms", "vmhwm_kb"):
        print("\n%s, %d rounds%s" % (key, rounds, ", page cache emptied" if arguments.cold else ""))
        theirs = [run[key] for run in figures[yardstick][:rounds]]
        for name, _ in programs:
            ours = [run[key] for run in figures[name][:rounds]]
            pairs = [a / b for a, b in zip(ours, theirs)]
            print("  %-44s median %10.1f  against the second: %.3f (runs' ratios %.3f)" % (
                name, statistics.median(ours),
                statistics.median(ours) / statistics.median(theirs), statistics.median(pairs)))


if __name__ == "__main__":
    main()
