"""Reads the callgrind profiles that scripts/bench.sh takes of exp_profile: instructions and
calls per function, per call of the exponential. Used by report.py.

A profile directory holds index.tsv (range, function, calls, file) and the callgrind output
files it names, written with --compress-strings=no --compress-pos=no.
"""
import csv
import pathlib

# The loop around the calls: its instructions are the profiler's harness, not the exponential's.
HARNESS = "Run"


# The dynamic linker's work (binding the C library's exp on its first call) is no part of a call.
LINKER = "/ld-"


def read_callgrind(path):
    """(self instructions, calls) by function name, from one callgrind output file. A function
    without a symbol is named by its object and address."""
    own, calls = {}, {}
    obj = callee_obj = ""
    function, callee, after_calls = None, None, False
    with open(path) as f:
        for line in f:
            key, _, value = line.rstrip("\n").partition("=")
            if key == "ob":
                obj = callee_obj = value
            elif key == "cob":
                callee_obj = value
            elif key == "fn":
                function, after_calls = name(value, obj), False
                callee_obj = obj
            elif key == "cfn":
                callee = name(value, callee_obj)
            elif key == "calls":
                calls[callee] = calls.get(callee, 0) + int(value.split()[0])
                after_calls = True
            elif line[:1].isdigit() and function is not None:
                if after_calls:  # the inclusive cost of the call just named: the callee's
                    after_calls = False
                elif LINKER not in obj:
                    own[function] = own.get(function, 0) + int(line.split()[1])
    return own, calls


def name(function, obj):
    """A function's name without its namespace and parameters, or object:address."""
    if function.startswith("0x"):
        return "%s:%s" % (obj.rsplit("/", 1)[-1], function)
    return function.split("(anonymous namespace)::")[-1].split("(")[0]


def profile_rows(directory):
    """One row a range and function: instructions per call and where they go."""
    directory = pathlib.Path(directory)
    rows = []
    with open(directory / "index.tsv", newline="") as f:
        for entry in csv.DictReader(f, delimiter="\t"):
            n = int(entry["calls"])
            own, calls = read_callgrind(directory / entry["file"])
            parts = sorted(((v, k) for k, v in own.items() if k != HARNESS), reverse=True)
            total = sum(v for v, _ in parts)
            spread = ", ".join("%s %.1f" % (k, v / n) for v, k in parts if v / n >= 0.05)
            rare = ", ".join("%s once in %s" % (k, format(round(n / c), ",")) for k, c in
                             sorted(calls.items()) if 0 < c < n / 100 and k in own and k != HARNESS)
            rows.append("| %s | %s | %.1f | %s | %s |" % (
                entry["range"], entry["function"], total / n, spread, rare or "—"))
    head = ("| arguments | exp | instructions per call | by function, per call | rarer paths |\n"
            "|---|---|---:|---|---|")
    return head + "\n" + "\n".join(rows)
