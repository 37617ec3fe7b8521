#!/usr/bin/env python3
"""Times `vdfhost table` on generated junction tables of 10^4 to 10^6 rows and prints a Markdown
section for docs/benchmarks.md: the wall time (median of the runs), the rows per second and the
peak resident memory of each run, so that a memory that grows with the row count shows.

    table_bench.py [BUILD_DIR]    (default build/linux-x64, which must hold vdfhost and the plug-ins)

TALVO_BENCH_REPETITIONS sets the runs per size (default 5).
"""
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
SIZES = [10_000, 100_000, 1_000_000]
PLUGINS = ["Kreisverkehr_4armig", "Kreisverkehr_3armig", "Akcelik_ZWert3_UserVDF", "RvL_3armig",
           "RvL_4armig"]


def write_table(path, rows, mixed):
    """node, plugin, volume, diameter, capacity, Q: one plug-in (the 4-arm roundabout) or all five."""
    r = random.Random(rows)
    ids = ["KV_4armig", "KV_3armig", "Akcelik_ZWert3", "RvL_3armig", "RvL_4armig"]
    with open(path, "w") as f:
        f.write("node,plugin,volume,diameter,capacity,Q\n")
        for i in range(rows):
            plugin = ids[r.randrange(5)] if mixed else ids[0]
            f.write(f"{i},{plugin},{r.uniform(0, 4000):.3f},{r.randint(13, 40)},"
                    f"{r.randint(600, 1800)},{r.randint(600, 1800)}\n")


def high_water(pid):
    """The process's peak resident memory so far in KiB (VmHWM), 0 once it has ended."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(command):
    """Wall seconds and peak resident memory in MiB of one run. The memory is read from /proc
    while it runs: the kernel's figure for a child (wait4) would include this script's own."""
    start = time.perf_counter()
    p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    peak = 0
    while p.poll() is None:
        peak = max(peak, high_water(p.pid))
        time.sleep(0.001)
    seconds = time.perf_counter() - start
    err = p.stderr.read().decode()
    p.stderr.close()
    if p.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{err}")
    return seconds, peak / 1024.0


def main(argv):
    build = pathlib.Path(argv[1] if len(argv) > 1 else ROOT / "build" / "linux-x64").resolve()
    vdfhost = build / "vdfhost" / "vdfhost"
    plugins = [str(build / f"TalvoVDF_{p}x64.so") for p in PLUGINS]
    for f in [vdfhost, *plugins]:
        if not pathlib.Path(f).exists():
            sys.exit(f"table_bench: {f} is missing; build {build.name} first")
    reps = int(os.environ.get("TALVO_BENCH_REPETITIONS", "5"))
    lines = ["## vdfhost table", "",
             f"`vdfhost table` of the Linux x86-64 build ({build.name}), writing a file, median of "
             f"{reps} runs; the peak resident memory (VmHWM) is the largest of the runs.", "",
             "| rows | plug-ins | seconds | rows per second | peak memory (MiB) |",
             "|---:|---|---:|---:|---:|"]
    with tempfile.TemporaryDirectory() as tmp:
        for mixed in (False, True):
            for rows in SIZES:
                table = pathlib.Path(tmp) / f"in-{rows}-{mixed}.csv"
                write_table(table, rows, mixed)
                args = [str(vdfhost), "table"]
                for p in plugins if mixed else plugins[:1]:
                    args += ["--plugin", p]
                args += [str(table), "-o", str(pathlib.Path(tmp) / "out.csv")]
                runs = [run(args) for _ in range(reps)]
                seconds = statistics.median(s for s, _ in runs)
                memory = max(m for _, m in runs)
                lines.append(f"| {rows:,} | {'all five, a plugin column' if mixed else '4-arm roundabout'} "
                             f"| {seconds:.3f} | {rows / seconds:,.0f} | {memory:.1f} |")
    print("\n".join(lines + [""]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
