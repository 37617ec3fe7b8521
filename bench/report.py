#!/usr/bin/env python3
"""Turns talvo_bench's JSON results into docs/benchmarks.md.

    report.py --machine TEXT --load-before TEXT --load-after TEXT [--library VERSION] [--notes FILE]
              [--exp-profile TARGET=DIRECTORY]... [--tight-loop TARGET=FILE]...
              TARGET=results.json...

Every figure is the median of the repetitions (Google Benchmark's median aggregate), all taken in
one run per target with the repetitions randomly interleaved, and is per call: each benchmark
iteration makes a batch of calls (its "batch" counter). The goals are checked here, on those
medians; the notes file (the analysis of the goals that are missed) is appended as it stands. An
exp profile directory holds the callgrind profiles of exp_profile (see callgrind_profile.py); a
tight-loop file the JSON that exp_tight_loop prints.
"""
import argparse
import csv
import json
import pathlib
import re
import statistics
import sys

import callgrind_profile

CALC_GOAL = 1.15  # Calc through the loader's pointer against its inlined body
# The frame's exponential against the C library's, latency and throughput, by target; and its
# subnormal results against its whole range.
EXP_GOALS = {"linux-x64": 1.25, "linux-x86": 0.6}
SUBNORMAL_GOAL = 2.0
SUBNORMAL_RANGE = "subnormal results"
# The range of exp_tight_loop, and how far its throughput ratio and talvo_bench's may part.
TIGHT_RANGE = "tight loop"
TIGHT_AGREEMENT = 0.10
# The loop around the calls against the calls themselves.
LOOP_GOAL = 0.05
# The exponential's argument ranges, in their order, as talvo_bench names them.
EXP_RANGES = re.findall(r'\{"([^"]+)", (-?[0-9.]+), (-?[0-9.]+)\}',
                        (pathlib.Path(__file__).resolve().parent / "exp_ranges.h").read_text())
THREAD_GOAL = 0.9  # calls per second per thread against one thread

# The order of the tables: the plug-ins as the list declares them, the regions from typical to
# the expensive ones.
PLUGIN_LIST = pathlib.Path(__file__).resolve().parent.parent / "plugins" / "plugin_list.tsv"
with open(PLUGIN_LIST, newline="") as _f:
    PROJECTS = [row["project"] for row in csv.DictReader(_f, delimiter="\t")]
REGIONS = ["typical", "overload", "huge volume", "subnormal", "NaN"]


def medians(path):
    with open(path) as f:
        data = json.load(f)
    runs = {}
    failed = ["%s: %s" % (b["name"], b.get("error_message", "?"))
              for b in data["benchmarks"] if b.get("error_occurred")]
    if failed:
        sys.exit("report.py: %s: benchmarks failed:\n  %s" % (path, "\n  ".join(failed)))
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/real_time|/min_time:[0-9.]+", "", b["run_name"])
        runs[name] = b
    return data["context"], runs


def ns(b):
    """Nanoseconds per call: the time of an iteration over its batch of calls."""
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["real_time"] * scale / b.get("batch", 1)


def percent(part, whole):
    return "%.1f %%" % (100.0 * part / whole)


def calc_table(runs):
    found = [m.groups() for m in (re.match(r"calc/([^/]+)/([^/]+)/plugin$", n) for n in runs) if m]
    order = [p for p in PROJECTS if any(f[0] == p for f in found)]
    order += sorted({f[0] for f in found} - set(order))
    found.sort(key=lambda f: (order.index(f[0]), REGIONS.index(f[1]) if f[1] in REGIONS else 99, f[1]))
    typical = {f[0]: ns(runs["calc/%s/typical/plugin" % f[0]]) for f in found}
    whole = any(n.endswith("/plugin, whole stores") for n in runs)
    rows, worst, met = [], 0.0, 0
    for project, region in found:
        base = "calc/%s/%s/" % (project, region)
        p, i, e = (ns(runs[base + v]) for v in ("plugin", "inline", "empty"))
        ratio = p / i
        worst = max(worst, ratio)
        met += ratio <= CALC_GOAL
        extra = ""
        if whole:
            w = ns(runs[base + "plugin, whole stores"])
            extra = " %.2f | %.2f |" % (w, w / i)
        rows.append("| %s | %s | %.2f | %.2f | %.2f | **%.2f** | %.2f | %.2f |%s" % (
            project, region, p, i, e, ratio, (p - e) / i, p / typical[project], extra))
    head = ("| plug-in | region | plug-in ns | inline ns | empty call ns | plug-in / inline "
            "| (plug-in − empty) / inline | plug-in / its typical |")
    rule = "|---|---|---:|---:|---:|---:|---:|---:|"
    if whole:
        head += " plug-in, whole stores ns | whole stores / inline |"
        rule += "---:|---:|"
    return head + "\n" + rule + "\n" + "\n".join(rows), worst, met, len(found)


def chained_table(runs):
    rows, worst = [], 0.0
    projects = [m.group(1) for m in (re.match(r"calc/([^/]+)/typical/plugin, chained$", n) for n in runs) if m]
    projects.sort(key=lambda p: PROJECTS.index(p) if p in PROJECTS else 99)
    for project in projects:
        base = "calc/%s/typical/" % project
        p, i, e = (ns(runs[base + v + ", chained"]) for v in ("plugin", "inline", "empty"))
        worst = max(worst, p / i)
        rows.append("| %s | %.2f | %.2f | %.2f | **%.2f** |" % (project, p, i, e, p / i))
    head = ("| plug-in | plug-in ns | inline ns | empty call ns | plug-in / inline |\n"
            "|---|---:|---:|---:|---:|")
    return head + "\n" + "\n".join(rows), worst


def exp_table(runs):
    """The table; the worst frame / C library ratio outside the subnormal results; the worst
    ratio of the frame's subnormal results to its whole range; the worst share of the empty
    loop in a call; the throughput ratio on the tight loop's range."""
    rows, worst, subnormal, loop, tight = [], 0.0, 0.0, 0.0, None
    names = [n for n in runs if re.match(r"exp/[^/]+/[^/]+/frame$", n)]
    order = [r[0] for r in EXP_RANGES]
    for name in sorted(names, key=lambda n: (order.index(n.split("/")[1]), n)):
        m = re.match(r"exp/([^/]+)/([^/]+)/frame$", name)
        f, c, e = (ns(runs[name[:-5] + v]) for v in ("frame", "libc", "empty loop"))
        paired = runs[name[:-5] + "paired"]["ratio"]
        loop = max(loop, e / min(f, c))
        if m.group(1) == SUBNORMAL_RANGE:
            subnormal = max(subnormal, f / ns(runs["exp/whole range/%s/frame" % m.group(2)]))
        else:
            worst = max(worst, paired)
        if m.group(1) == TIGHT_RANGE and m.group(2) == "throughput":
            tight = paired
        rows.append("| %s | %s | %.2f | %.2f | %.2f | **%.2f** | %.2f | %s |" % (
            m.group(1), m.group(2), f, c, f / c, paired, e, percent(e, min(f, c))))
    head = ("| arguments | measure | frame ns | C library ns | frame / C library | paired "
            "| empty loop ns | empty loop / faster call |\n|---|---|---:|---:|---:|---:|---:|---:|")
    return head + "\n" + "\n".join(rows), worst, subnormal, loop, tight


def tight_loop_section(path, batched):
    """exp_tight_loop's medians beside talvo_bench's ratio on the same range, and the goal cell
    of their agreement."""
    with open(path) as f:
        t = json.load(f)
    frame, libc, loop = (statistics.median(t[k]) for k in ("frame_ns", "libc_ns", "sum_ns"))
    ratios = [a / b for a, b in zip(t["frame_ns"], t["libc_ns"])]
    plain = frame / libc
    part = batched / plain - 1.0
    cell = "%s: %.2f against %.2f (%+.1f %%)" % (
        verdict(abs(part) <= TIGHT_AGREEMENT), batched, plain, 100.0 * part)
    text = ["Cross-check: `exp_tight_loop` sums e^x over %s arguments uniform in the tight loop's "
            "range, compiled from the sources at -O2 (the frame's exponential too), %d alternating "
            "rounds. Medians per argument: frame %.2f ns, C library %.2f ns, the loop summing the "
            "arguments alone %.2f ns; frame / C library %.2f (rounds from %.2f to %.2f), against "
            "%.2f above.\n" % (format(t["arguments"], ","), t["rounds"], frame, libc, loop, plain,
                               min(ratios), max(ratios), batched)]
    return text, cell


def exp_section(target, runs, profile, tight_path):
    """The exponential's section of one target, and its goal cells: against the C library, the
    subnormal results, the loop's share, the tight loop's agreement."""
    table, worst, subnormal, loop, tight = exp_table(runs)
    goal = EXP_GOALS.get(target)
    cells = ["%s: worst %.2f" % (verdict(worst <= goal), worst) if goal else "no goal: %.2f" % worst,
             "%s: worst %.2f" % (verdict(subnormal <= SUBNORMAL_GOAL), subnormal),
             loop]
    text = ["### The frame's exponential against the C library's\n",
            "Arguments spread over %s (`bench/exp_ranges.h`), 4,096 calls an iteration, each "
            "result stored. Latency: each argument is the previous result's bits exclusive-or a "
            "key, one operation on the chain; throughput: independent calls. *Paired*: the two "
            "in alternating timed batches within one benchmark, the median of the pairs' ratios "
            "(load that slows both alike does not move it; the goals are checked on it). *Empty "
            "loop*: the same loop with no call, its own cost per call, against the faster of the "
            "two calls.\n" % "; ".join("%s [%s, %s]" % r for r in EXP_RANGES),
            table + "\n"]
    if tight_path:
        tight_text, tight_cell = tight_loop_section(tight_path, tight)
        text += tight_text
    else:
        tight_cell = "not run"
    cells.append(tight_cell)
    if profile:
        text += ["Where the instructions go (callgrind on `exp_profile`, a new argument each call, "
                 "the loop around the calls left out; instructions, not cycles: this machine's "
                 "profiler sees no cycle counter):\n",
                 callgrind_profile.profile_rows(profile) + "\n"]
    return text, cells


def thread_table(runs):
    groups = {}
    for name, b in runs.items():
        m = re.match(r"(threads/[^/]+)/threads:(\d+)$", name)
        if m:
            groups.setdefault(m.group(1), {})[int(m.group(2))] = b["items_per_second"]
    names = sorted(groups, key=lambda g: g != "threads/plug-ins")
    counts = sorted(groups[names[0]])
    head = "| threads | " + " | ".join(
        "%s: calls/s | efficiency" % g.split("/", 1)[1] for g in names) + " |\n"
    head += "|---:|" + "---:|---:|" * len(names)
    rows, worst = [], 1.0
    for n in counts:
        cells = []
        for g in names:
            rate, one = groups[g][n], groups[g][1]
            eff = rate / (n * one)
            if g == "threads/plug-ins":
                worst = min(worst, eff)
            cells.append("%.1f M | %s" % (rate / 1e6, ("**%.2f**" if g == "threads/plug-ins" else "%.2f") % eff))
        rows.append("| %d | %s |" % (n, " | ".join(cells)))
    return head + "\n" + "\n".join(rows), worst, counts[-1]


def loop_line(runs, loop, variant):
    """The empty loop's cost per call, beside the cheapest typical call of `variant`."""
    e = ns(runs[loop])
    calls = {n: ns(b) for n, b in runs.items() if re.match(r"calc/[^/]+/typical/%s$" % re.escape(variant), n)}
    call = min(calls, key=calls.get)
    return ("*Empty loop* (the same loop with no call): %.2f ns a call, %s of the cheapest "
            "typical one above (`%s`).\n" % (e, percent(e, calls[call]), call.split("/")[1]),
            e / calls[call])


def verdict(ok):
    return "met" if ok else "**missed**"


# The explorer page's figures come from its browser test (tests/explorer/), not from this run.
EXPLORER_LINK = ("The explorer page's redraw after a slider move, measured in headless chromium by its browser "
                 "test, is in [explorer-benchmark.md](explorer-benchmark.md).")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--machine", required=True)
    ap.add_argument("--load-before", required=True)
    ap.add_argument("--load-after", required=True)
    ap.add_argument("--library", default="(version unknown)")
    ap.add_argument("--notes")
    ap.add_argument("--exp-profile", action="append", default=[])
    ap.add_argument("--tight-loop", action="append", default=[])
    ap.add_argument("results", nargs="+")
    a = ap.parse_args()

    profiles = dict(p.split("=", 1) for p in a.exp_profile)
    tight_loops = dict(p.split("=", 1) for p in a.tight_loop)
    targets = []
    for r in a.results:
        target, path = r.split("=", 1)
        targets.append((target,) + medians(path))

    out = []
    ctx0 = targets[0][1]
    out.append("# Benchmarks\n")
    out.append("Written by `scripts/bench.sh` from a run started %s (UTC). Figures are medians of %s repetitions, "
               "randomly interleaved, all of one target taken in one run, so that each plug-in "
               "stands next to its floors measured at the same time.\n" % (
                   ctx0["date"][:16].replace("T", " "),
                   targets[0][2][next(iter(targets[0][2]))].get("repetitions", "?")))
    out.append("- Machine: %s; %d logical CPUs at %s MHz as reported; load average %s before, %s after."
               % (a.machine, ctx0["num_cpus"], ctx0["mhz_per_cpu"], a.load_before, a.load_after))
    out.append("- Compiler: %s; release build (-O3), with the project's arithmetic flags "
               "(-ffp-contract=off -fno-fast-math, SSE2 doubles on i686)." % ctx0.get("compiler", "?"))
    out.append("- Google Benchmark %s (Debian's libbenchmark; it reports itself as a %s build, "
               "which affects only its own bookkeeping outside the timed loops).\n" % (
                   a.library, ctx0.get("library_build_type", "?")))

    summary = ["| goal | " + " | ".join(t[0] for t in targets) + " |",
               "|---|" + "---|" * len(targets)]
    sections = []
    goal_rows = {"calc": [], "chained": [], "exp": [], "subnormal": [], "loop": [], "tight": [],
                 "threads": []}
    for target, ctx, runs in targets:
        calc, worst, met, total = calc_table(runs)
        chained, chained_worst = chained_table(runs)
        calc_loop, calc_share = loop_line(runs, "calc/empty loop", "inline")
        chained_loop, chained_share = loop_line(runs, "calc/empty loop, chained", "inline, chained")
        exp, (exp_cell, subnormal_cell, loop_cell, tight_cell) = exp_section(
            target, runs, profiles.get(target), tight_loops.get(target))
        threads, eff, cores = thread_table(runs)
        goal_rows["calc"].append("%s: worst %.2f, %d of %d within" % (verdict(worst <= CALC_GOAL), worst, met, total))
        goal_rows["chained"].append("%s: worst %.2f" % (verdict(chained_worst <= CALC_GOAL), chained_worst))
        goal_rows["exp"].append(exp_cell)
        goal_rows["subnormal"].append(subnormal_cell)
        share = max(loop_cell, calc_share, chained_share)
        goal_rows["loop"].append("%s: exponential worst %s, Calc worst %s" % (
            verdict(share <= LOOP_GOAL), percent(loop_cell, 1.0), percent(max(calc_share, chained_share), 1.0)))
        goal_rows["tight"].append(tight_cell)
        goal_rows["threads"].append("%s: lowest %.3f up to %d threads" % (verdict(eff >= THREAD_GOAL), eff, cores))
        sections.append("## %s (%s)\n" % (target, ctx.get("plugin kind", "")))
        sections.append("### Calc, cost per call\n")
        sections.append("%s calls an iteration, each result stored. Each call goes through the pointer "
                        "that the platform loader returned for the " % format(int(
                            runs["calc/empty loop"].get("batch", 1)), ",") +
                        "plug-in's `Calc`, with all nineteen arguments, as the host calls it. *Inline* is "
                        "the plug-in's own body source compiled into the benchmark loop (the frame's "
                        "exponential stays a call, as in the plug-in); *empty call* is an exported `Calc` "
                        "that returns 0, loaded the same way. The last column compares each region with "
                        "the plug-in's typical inputs: constant time means it stays near 1.\n")
        if "whole stores" in calc:
            sections.append("*Whole stores*: the same plug-in call from a caller compiled to write each "
                            "double argument with one 8-byte store (GCC's default on i686 pushes two "
                            "4-byte halves).\n")
        sections.append(calc + "\n")
        sections.append(calc_loop)
        sections.append("Typical inputs again, each call's volume depending on the previous result, so "
                        "that no two calls overlap: the latency of one call.\n")
        sections.append(chained + "\n")
        sections.append(chained_loop)
        sections.extend(exp)
        sections.append("### Threads\n")
        sections.append("Every plug-in's `Calc` once a turn on its typical inputs, from each thread; "
                        "calls per second of all threads together (wall clock) and the efficiency "
                        "rate(n) / (n · rate(1)). *Linked-in bodies* runs the same bodies linked into "
                        "the benchmark: the machine's own scaling, with no plug-in in between.\n")
        sections.append(threads + "\n")

    summary.append("| each `Calc` within %.2f × its inlined arithmetic, independent calls | %s |" % (CALC_GOAL, " | ".join(goal_rows["calc"])))
    summary.append("| the same, each call waiting for the last (typical inputs) | %s |" % " | ".join(goal_rows["chained"]))
    summary.append("| frame's exponential against the C library's, latency and throughput (paired) outside the "
                   "subnormal results: x86-64 within %.2f ×, i686 within %.2f × | %s |" % (
                       EXP_GOALS["linux-x64"], EXP_GOALS["linux-x86"], " | ".join(goal_rows["exp"])))
    summary.append("| frame's exponential, subnormal results within %.0f × its whole range | %s |" % (
        SUBNORMAL_GOAL, " | ".join(goal_rows["subnormal"])))
    summary.append("| the empty loop below %.0f %% of the cheapest call it times | %s |" % (
        100 * LOOP_GOAL, " | ".join(goal_rows["loop"])))
    summary.append("| its throughput ratio (tight loop range) within %.0f %% of a plain summing loop's "
                   "| %s |" % (100 * TIGHT_AGREEMENT, " | ".join(goal_rows["tight"])))
    summary.append("| thread efficiency at least %.1f up to the core count | %s |" % (THREAD_GOAL, " | ".join(goal_rows["threads"])))
    out.append("## Goals\n")
    out.append("\n".join(summary) + "\n")
    out.append("%s\n" % EXPLORER_LINK)
    out.extend(sections)
    if a.notes:
        with open(a.notes) as f:
            out.append(f.read().rstrip() + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
