#!/usr/bin/env python3
"""The Python package's calc_many over a million elements of the 4-arm roundabout against the
same calls made from C through the loader (bench/loader_loop.cpp), on the same inputs; writes
the section of docs/benchmarks.md on standard output. Needs numpy (Debian's python3-numpy).

    bench/calc_many.py --build build/bench-linux-x64 [--count N] [--rounds N]
"""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

import numpy as np

ROOT = pathlib.Path(__file__).resolve().parents[1]
PROJECT = "Kreisverkehr_4armig"
GOAL = 1.5  # calc_many's time per element over the C loop's
PASSES = 3  # passes of each side in one turn


def best_of(rounds, run):
    best = float("inf")
    for _ in range(rounds):
        start = time.perf_counter()
        result = run()
        best = min(best, time.perf_counter() - start)
    return best, result


def c_passes(build, plugin_file, count, passes):
    """The fastest of passes of the C loop: (ns per element, checksum of the results' bits)."""
    line = subprocess.run([str(build / "bench" / "talvo_bench_loader_loop"), str(plugin_file),
                           str(count), str(passes)], check=True, capture_output=True, text=True).stdout
    ns, checksum = line.split()
    return float(ns), int(checksum, 16)


def measure(talvo_vdf, build, plugin_file, count, rounds):
    """The fastest pass of each side over rounds turns of PASSES passes, the two sides taking
    turns so that a change in the machine's load meets both."""
    plugin = talvo_vdf.load(plugin_file)
    # loader_loop.cpp's inputs: volumes 0 to 5000 in even steps, diameters 13 to 40 in turn.
    i = np.arange(count)
    volume = 5000.0 * i.astype(np.float64) / count
    diameter = (13 + i % 28).astype(np.int32)
    many = c_ns = float("inf")
    for _ in range(rounds):
        took, out = best_of(PASSES, lambda: plugin.calc_many(
            volume=volume, diameter=diameter, t0=10.0, T=0.25, J=0.5, divisor=1.0))
        many = min(many, took * 1e9 / count)
        ns, c_checksum = c_passes(build, plugin_file, count, PASSES)
        c_ns = min(c_ns, ns)
    checksum = int(np.sum(out.view(np.uint64), dtype=np.uint64))
    if c_checksum != checksum:
        sys.exit(f"calc_many.py: the results differ: checksum {checksum:016x} from Python, "
                 f"{c_checksum:016x} from C")
    calls = 2000
    one, _ = best_of(3, lambda: [plugin.calc(volume=float(volume[k]), diameter=int(diameter[k]))
                                 for k in range(calls)])
    return many, c_ns, one * 1e9 / calls, checksum


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=pathlib.Path, required=True)
    parser.add_argument("--count", type=int, default=10**6)
    parser.add_argument("--rounds", type=int, default=10, help="turns of each side")
    args = parser.parse_args(argv)
    build = args.build.resolve()
    load_before = " ".join(f"{x:.2f}" for x in os.getloadavg())
    plugin_file = build / f"TalvoVDF_{PROJECT}x64.so"
    with tempfile.TemporaryDirectory() as site:
        subprocess.run([sys.executable, str(ROOT / "python" / "install.py"), "--target", site,
                        "--library-dir", str(build / "loop")], check=True, stdout=subprocess.DEVNULL)
        sys.path.insert(0, site)
        import talvo_vdf
        many, c_ns, one, checksum = measure(talvo_vdf, build, plugin_file, args.count,
                                            args.rounds)
    ratio = many / c_ns
    print(f"""## Python: calc_many against the loader

`calc_many` of the Python package over {args.count:,} elements of the 4-arm roundabout (volumes 0
to 5000 in even steps, diameters 13 to 40 in turn, the other arguments scalars), against the same
calls made from C through the loader (`bench/loader_loop.cpp`), the fastest of {args.rounds * PASSES}
passes each (in turns of {PASSES}), the same results on both sides (checksum of their bits {checksum:016x}).
`bench/calc_many.py` measures it; load average {load_before} at its start.

| | ns per element | / C loop |
|---|---|---|
| C loop through the loader | {c_ns:.1f} | 1.00 |
| `calc_many` (numpy arrays, one native loop) | {many:.1f} | {ratio:.2f} |
| `calc`, one Python call per element | {one:.0f} | {one / c_ns:.0f} |

Goal: `calc_many` within {GOAL} times the C loop: {"met" if ratio <= GOAL else "missed"}.
""")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
