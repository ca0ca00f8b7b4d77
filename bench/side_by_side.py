#!/usr/bin/env python3
"""Our first operations beside Hugo's builds of the same diary, sample by
sample in the same minutes, so that a busy moment or a slow disk falls on
both. Each of our samples is a fresh process (first_use_bench --child) that
starts as the program does, then times one operation; each of Hugo's is a
fresh build into an empty folder. Three conditions:
  at once   the operation right after start-up
  pause     1.5 s after start-up (Hugo: 1.5 s after the previous sample),
            as a user reads the window before the first click
  busy      the machine kept busy by as many CPU-bound processes as it has
            processors
Prints the median and the slowest sample of each, and the load average.

  bench/side_by_side.py [build-dir] [samples] [conditions...]

Hugo's part is skipped where hugo is not installed."""
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hugo_peer  # noqa: E402

PAUSE_MS = 1500


class Busy:
    def __init__(self, on):
        self.procs = []
        self.on = on

    def __enter__(self):
        if self.on:
            for _ in range(os.cpu_count() or 2):
                self.procs.append(subprocess.Popen(["/bin/sh", "-c", "while :; do :; done"]))
            time.sleep(0.3)
        return self

    def __exit__(self, *exc):
        for p in self.procs:
            p.kill()
        for p in self.procs:
            p.wait()


def ours(bench, root, op, arg, pause):
    os.sync()
    out = subprocess.run([bench, "--child", root, op, str(arg), str(pause)], check=True, capture_output=True,
                         text=True).stdout
    return int(out.strip()) / 1000.0


def hugo_build(hugo, folder, pause):
    os.sync()
    if pause:
        time.sleep(pause / 1000.0)
    public = os.path.join(folder, "public")
    if os.path.exists(public):
        os.rename(public, os.path.join(folder, "set-aside-" + uuid.uuid4().hex))
    start = time.perf_counter()
    subprocess.run([hugo, "--quiet", "-s", folder, "-d", public], check=True)
    return (time.perf_counter() - start) * 1000


def before_archive(root):
    # As before the first log making: no log page anywhere, nothing queued.
    for folder in ("data/RaravLog", "site/RaravLog"):
        path = os.path.join(root, folder)
        if os.path.exists(path):
            os.makedirs(os.path.join(root, "set-aside"), exist_ok=True)
            os.rename(path, os.path.join(root, "set-aside", uuid.uuid4().hex))
    try:
        os.remove(os.path.join(root, "user", "uploadlog.tmp"))
    except FileNotFoundError:
        pass
    db = sqlite3.connect(os.path.join(root, "user", "rarav.mdb"))
    db.execute("DELETE FROM LogDB")
    db.commit()
    db.close()


def change_an_entry(root, n):
    db = sqlite3.connect(os.path.join(root, "user", "rarav.mdb"))
    db.execute("UPDATE Contents SET Contents = Contents || ? WHERE Day = '2024/12/31' AND Number = 1",
               ("追記%d。" % n,))
    db.commit()
    db.close()


def summary(values):
    return "%8.2f %8.2f" % (statistics.median(values), max(values)) if values else "       -        -"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build")
    samples = int(sys.argv[2]) if len(sys.argv) > 2 else 11
    conditions = sys.argv[3:] or ["at-once", "pause", "busy"]
    bench = os.path.join(build, "bench", "first_use_bench")
    hugo = shutil.which("hugo")
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "diary")
        subprocess.run([bench, "--make", root, "10"], check=True)
        month_site = full_site = None
        if hugo:
            db = sqlite3.connect(os.path.join(root, "user", "rarav.mdb"))
            rows = db.execute("SELECT Day, Number, Title, Contents, Extend, Weather, Genre FROM Contents "
                              "WHERE Private = 0 ORDER BY Day, Number").fetchall()
            db.close()
            last = max(r[0][:7] for r in rows)
            month_site, full_site = os.path.join(tmp, "month"), os.path.join(tmp, "full")
            hugo_peer.make_site(month_site, [r for r in rows if r[0].startswith(last)])
            hugo_peer.make_site(full_site, rows)
        # The month's pages are there, as after any earlier save; the diary
        # is indexed, as after the first search.
        ours(bench, root, "save", 0, 0)
        ours(bench, root, "search", 0, 0)
        print("%-10s %-34s %8s %8s %6s" % ("condition", "operation (ms)", "median", "slowest", "load"))
        for condition in conditions:
            pause = PAUSE_MS if condition == "pause" else 0
            figures = {}

            def add(name, value):
                figures.setdefault(name, []).append(value)

            with Busy(condition == "busy"):
                for n in range(samples):
                    add("Save HTML, nothing changed", ours(bench, root, "save", 0, pause))
                    change_an_entry(root, n)
                    add("Save HTML, changed by another client", ours(bench, root, "save", 0, pause))
                    add("Save HTML, after saving an entry", ours(bench, root, "edited", 0, pause))
                    if month_site:
                        add("Hugo, one month", hugo_build(hugo, month_site, pause))
                    for k, name in enumerate(("search, rare title", "search, two characters",
                                              "search, word in every text", "search, word in every title")):
                        add(name, ours(bench, root, "search", k, pause))
                    if n % 3 == 0:
                        before_archive(root)
                        add("120 log months", ours(bench, root, "archive", 10, 0))
                        if full_site:
                            add("Hugo, full build", hugo_build(hugo, full_site, 0))
                load = os.getloadavg()[0]
            for name, values in figures.items():
                print("%-10s %-34s %s %6.1f" % (condition, name, summary(values), load))
    return 0


if __name__ == "__main__":
    sys.exit(main())
