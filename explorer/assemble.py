#!/usr/bin/env python3
"""Assembles the explorer page into one folder that opens from file:// with no server:

    explorer/assemble.py --modules DIR --node-modules DIR -o OUT [--module PROJECT=FILE.wasm]

copies the page (index.html, explorer.js, fit_panel.js, explorer.css, host.js and plugin_list.js, which
plugins/generate.py writes), the chart library from the pinned npm package (uplot's
uPlot.iife.min.js and uPlot.min.css, installed by npm ci) and writes calc_modules.js: each
plug-in's WebAssembly module <output>.wasm from DIR, as base64, under its project name (--module
puts another file in a project's place: the tests' page with a drifted build), and its fit module
<output>.fit.wasm the same way. A missing file is an error naming it.
"""
import argparse
import base64
import json
import pathlib
import shutil
import sys

HERE = pathlib.Path(__file__).resolve().parent
PAGE = ["index.html", "explorer.js", "fit_panel.js", "explorer.css", "host.js", "plugin_list.js"]
CHART = ["uPlot.iife.min.js", "uPlot.min.css"]


def need(path):
    if not path.is_file():
        sys.exit(f"assemble.py: {path} is missing")
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--modules", required=True, type=pathlib.Path)
    ap.add_argument("--node-modules", required=True, type=pathlib.Path)
    ap.add_argument("-o", "--output", required=True, type=pathlib.Path)
    ap.add_argument("--module", action="append", default=[], metavar="PROJECT=FILE")
    args = ap.parse_args()
    sys.path.insert(0, str(HERE.parent / "plugins"))
    import plugin_model
    plugins = plugin_model.load().plugins
    files = {p["project"]: args.modules / (p["output"] + ".wasm") for p in plugins}
    for m in args.module:
        project, _, file = m.partition("=")
        if project not in files:
            sys.exit(f"assemble.py: --module {m}: no plug-in {project}")
        files[project] = pathlib.Path(file)
    modules = {project: base64.b64encode(need(f).read_bytes()).decode() for project, f in files.items()}
    fits = {p["project"]: base64.b64encode(need(args.modules / (p["output"] + ".fit.wasm")).read_bytes()).decode()
            for p in plugins}
    sources = [need(HERE / f) for f in PAGE] + [need(args.node_modules / "uplot" / "dist" / f) for f in CHART]
    args.output.mkdir(parents=True, exist_ok=True)
    # A page file an earlier page had and this one has not would ship with it: the folder holds
    # this page's files alone.
    written = {f.name for f in sources} | {"calc_modules.js"}
    for old in args.output.iterdir():
        if old.is_file() and old.suffix in (".html", ".js", ".css") and old.name not in written:
            old.unlink()
    for f in sources:
        shutil.copyfile(f, args.output / f.name)
    (args.output / "calc_modules.js").write_text(
        "// Written by explorer/assemble.py: each plug-in's WebAssembly module and its fit module, base64.\n"
        "\"use strict\";\nconst TALVO_CALC_MODULES = " + json.dumps(modules, indent=1) + ";\n"
        "const TALVO_FIT_MODULES = " + json.dumps(fits, indent=1) + ";\n")


if __name__ == "__main__":
    main()
