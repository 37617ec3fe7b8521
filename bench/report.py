#!/usr/bin/env python3
"""Turns talvo_bench's JSON results into docs/benchmarks.md.

    report.py --machine TEXT --load-before TEXT --load-after TEXT [--library VERSION] [--notes FILE]
              TARGET=results.json...

Every figure is the median of the repetitions (Google Benchmark's median aggregate), all taken in
one run per target with the repetitions randomly interleaved. The goals are checked here, on those
medians; the notes file (the analysis of the goals that are missed) is appended as it stands.
"""
import argparse
import csv
import json
import pathlib
import re

CALC_GOAL = 1.15  # Calc through the loader's pointer against its inlined body
EXP_GOAL = 1.5  # the frame's exponential against the C library's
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
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/real_time|/min_time:[0-9.]+", "", b["run_name"])
        runs[name] = b
    return data["context"], runs


def ns(b):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["real_time"] * scale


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
    rows, worst = [], 0.0
    for name in sorted(runs, key=lambda n: (not n.startswith("exp/plug-in"), n)):
        m = re.match(r"exp/([^/]+)/([^/]+)/frame$", name)
        if not m:
            continue
        f, c = ns(runs[name]), ns(runs[name[:-5] + "libc"])
        worst = max(worst, f / c)
        rows.append("| %s | %s | %.2f | %.2f | **%.2f** |" % (m.group(1), m.group(2), f, c, f / c))
    head = ("| arguments | measure | frame ns | C library ns | frame / C library |\n"
            "|---|---|---:|---:|---:|")
    return head + "\n" + "\n".join(rows), worst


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


def verdict(ok):
    return "met" if ok else "**missed**"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--machine", required=True)
    ap.add_argument("--load-before", required=True)
    ap.add_argument("--load-after", required=True)
    ap.add_argument("--library", default="(version unknown)")
    ap.add_argument("--notes")
    ap.add_argument("results", nargs="+")
    a = ap.parse_args()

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
    goal_rows = {"calc": [], "chained": [], "exp": [], "threads": []}
    for target, ctx, runs in targets:
        calc, worst, met, total = calc_table(runs)
        chained, chained_worst = chained_table(runs)
        exp, exp_worst = exp_table(runs)
        threads, eff, cores = thread_table(runs)
        goal_rows["calc"].append("%s: worst %.2f, %d of %d within" % (verdict(worst <= CALC_GOAL), worst, met, total))
        goal_rows["chained"].append("%s: worst %.2f" % (verdict(chained_worst <= CALC_GOAL), chained_worst))
        goal_rows["exp"].append("%s: worst %.2f" % (verdict(exp_worst <= EXP_GOAL), exp_worst))
        goal_rows["threads"].append("%s: lowest %.3f up to %d threads" % (verdict(eff >= THREAD_GOAL), eff, cores))
        sections.append("## %s (%s)\n" % (target, ctx.get("plugin kind", "")))
        sections.append("### Calc, cost per call\n")
        sections.append("Each call goes through the pointer that the platform loader returned for the "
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
        sections.append("Typical inputs again, each call's volume depending on the previous result, so "
                        "that no two calls overlap: the latency of one call.\n")
        sections.append(chained + "\n")
        sections.append("### The frame's exponential against the C library's\n")
        sections.append("Plug-in range: arguments in [-2, 12], what the plug-ins pass; whole range: "
                        "[-745, 709], every argument with a finite non-zero result. Latency: each "
                        "argument depends on the previous result; throughput: independent calls.\n")
        sections.append(exp + "\n")
        sections.append("### Threads\n")
        sections.append("Every plug-in's `Calc` once a turn on its typical inputs, from each thread; "
                        "calls per second of all threads together (wall clock) and the efficiency "
                        "rate(n) / (n · rate(1)). *Linked-in bodies* runs the same bodies linked into "
                        "the benchmark: the machine's own scaling, with no plug-in in between.\n")
        sections.append(threads + "\n")

    summary.append("| each `Calc` within %.2f × its inlined arithmetic, independent calls | %s |" % (CALC_GOAL, " | ".join(goal_rows["calc"])))
    summary.append("| the same, each call waiting for the last (typical inputs) | %s |" % " | ".join(goal_rows["chained"]))
    summary.append("| frame's exponential within %.1f × the C library's | %s |" % (EXP_GOAL, " | ".join(goal_rows["exp"])))
    summary.append("| thread efficiency at least %.1f up to the core count | %s |" % (THREAD_GOAL, " | ".join(goal_rows["threads"])))
    out.append("## Goals\n")
    out.append("\n".join(summary) + "\n")
    out.extend(sections)
    if a.notes:
        with open(a.notes) as f:
            out.append(f.read().rstrip() + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
