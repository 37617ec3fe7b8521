#!/usr/bin/env python3
"""Times `vdfhost table` on generated junction tables of 10^4 to 10^6 rows and prints a Markdown
section for docs/benchmarks.md: the wall time (median of the runs), the rows per second and the
peak resident memory of each run, so that a memory that grows with the row count shows. Then,
on the 10^6 rows, this vdfhost side by side with 1.0.0's (commit ee580b1), the runs of the two
taking turns, with the same plug-ins, and the floors beside them: the same bytes read and written
by cat (the input copied to a file) and the bare Calc loop (talvo_bench_loader_loop, 10^6 calls
through the loader, no table).

    table_bench.py [BUILD_DIR] [--baseline BASELINE_BUILD_DIR] [--calc-loop PROGRAM]

BUILD_DIR (default build/linux-x64) must hold vdfhost and the plug-ins. Without --baseline,
1.0.0 is unpacked from git into build/table-bench-1.0.0 and its vdfhost built there (once);
without --calc-loop, the bench-linux-x64 preset's talvo_bench_loader_loop is built. It exits 1
when this vdfhost takes more than 1.1 times 1.0.0's. TALVO_BENCH_REPETITIONS sets the runs per
size (default 5; at least 9 turns side by side).
"""
import argparse
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
BASELINE_COMMIT = "ee580b1"  # 1.0.0
LIMIT = 1.1                  # the most this vdfhost may take, as a multiple of 1.0.0's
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


def built(command, what):
    """Runs a build step, its output kept for a failure."""
    p = subprocess.run(command, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"table_bench: building {what} failed: {' '.join(command)}\n{p.stdout}{p.stderr}")


def baseline_vdfhost(given):
    """1.0.0's vdfhost: in the given build, else built from git into build/table-bench-1.0.0."""
    if given:
        path = pathlib.Path(given).resolve() / "vdfhost" / "vdfhost"
    else:
        top = ROOT / "build" / "table-bench-1.0.0"
        source, path = top / "src", top / "src" / "build" / "linux-x64" / "vdfhost" / "vdfhost"
        if not path.exists():
            source.mkdir(parents=True, exist_ok=True)
            archive = subprocess.run(["git", "-C", str(ROOT), "archive", BASELINE_COMMIT],
                                     capture_output=True, check=True).stdout
            subprocess.run(["tar", "-x", "-C", str(source)], input=archive, check=True)
            built(["cmake", "-S", str(source), "--preset", "linux-x64"], "1.0.0")
            built(["cmake", "--build", str(source / "build" / "linux-x64"), "-j6", "--target",
                   "vdfhost"], "1.0.0's vdfhost")
    if not path.exists():
        sys.exit(f"table_bench: {path} is missing")
    return path


def calc_loop(given):
    """talvo_bench_loader_loop: given, else built by the bench-linux-x64 preset."""
    if given:
        path = pathlib.Path(given).resolve()
    else:
        built(["cmake", "--preset", "bench-linux-x64"], "the benchmarks")
        built(["cmake", "--build", "--preset", "bench-linux-x64", "--target",
               "talvo_bench_loader_loop"], "talvo_bench_loader_loop")
        path = ROOT / "build" / "bench-linux-x64" / "bench" / "talvo_bench_loader_loop"
    if not path.exists():
        sys.exit(f"table_bench: {path} is missing")
    return path


def side_by_side(vdfhost, old, plugins, loop, tmp, reps):
    """The 10^6-row table by both vdfhosts in turns, and the floors; the lines and the ratio."""
    rows = SIZES[-1]
    lines = ["", f"On {rows:,} rows, this vdfhost and 1.0.0's ({BASELINE_COMMIT}) with the same "
             f"plug-ins, one run of each in turn, {reps} times: the medians, and the ratio as the "
             "median of each turn's ratio, which a machine busy with other work moves least; the "
             "floors beside them.", "",
             "| plug-ins | this vdfhost (s) | 1.0.0 (s) | ratio | cat, the same bytes (s) | bare Calc loop (s) |",
             "|---|---:|---:|---:|---:|---:|"]
    worst = 0.0
    for mixed in (False, True):
        table = pathlib.Path(tmp) / f"side-{mixed}.csv"
        write_table(table, rows, mixed)
        args = ["table"]
        for p in plugins if mixed else plugins[:1]:
            args += ["--plugin", p]
        args += [str(table), "-o", str(pathlib.Path(tmp) / "out.csv")]
        new, base, copy = [], [], []
        for _ in range(reps):
            new.append(run([str(vdfhost), *args])[0])
            base.append(run([str(old), *args])[0])
            copy.append(run(["sh", "-c", 'cat "$0" > "$1"', str(table),
                             str(pathlib.Path(tmp) / "copy.csv")])[0])
        out = subprocess.run([str(loop), plugins[0], str(rows), str(reps)], capture_output=True,
                             text=True, check=True).stdout.split()
        bare = float(out[0]) * rows / 1e9  # nanoseconds a call, the 4-arm roundabout's
        ratio = statistics.median(n / b for n, b in zip(new, base))
        worst = max(worst, ratio)
        lines.append(f"| {'all five, a plugin column' if mixed else '4-arm roundabout'} "
                     f"| {statistics.median(new):.3f} | {statistics.median(base):.3f} | {ratio:.2f} "
                     f"| {statistics.median(copy):.3f} | {bare:.3f} |")
    return lines, worst


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "linux-x64"))
    parser.add_argument("--baseline")
    parser.add_argument("--calc-loop")
    options = parser.parse_args(argv[1:])
    build = pathlib.Path(options.build).resolve()
    vdfhost = build / "vdfhost" / "vdfhost"
    plugins = [str(build / f"TalvoVDF_{p}x64.so") for p in PLUGINS]
    for f in [vdfhost, *plugins]:
        if not pathlib.Path(f).exists():
            sys.exit(f"table_bench: {f} is missing; build {build.name} first")
    old = baseline_vdfhost(options.baseline)
    loop = calc_loop(options.calc_loop)
    reps = int(os.environ.get("TALVO_BENCH_REPETITIONS", "5"))
    turns = max(reps, 9)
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
        more, worst = side_by_side(vdfhost, old, plugins, loop, tmp, turns)
    print("\n".join(lines + more + [""]))
    if worst > LIMIT:
        print(f"table_bench: this vdfhost takes {worst:.2f} times 1.0.0's, more than {LIMIT}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
