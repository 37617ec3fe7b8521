#!/usr/bin/env python3
"""Writes the wheel of the talvo_vdf package for one target, with that target's native loop
library and the five plug-ins of its platform and bitness inside the package:

    make_wheel.py --tag TAG --files DIR --out FOLDER

TAG is a wheel tag of scripts/targets.tsv (linux_x86_64, linux_i686, win_amd64, win32); DIR
holds talvo_loop<suffix> and TalvoVDF_<project><suffix> for every plug-in of plugins/plugins.json,
<suffix> being the tag's target's suffix and extension. The wheel, FOLDER/talvo_vdf-VERSION-py3-none-TAG.whl,
holds talvo_vdf/*.py, talvo_vdf/talvo_loop<suffix>, talvo_vdf/plugins/ and the .dist-info with
METADATA, WHEEL and RECORD. Its bytes depend on those files alone: entries in name order, the
.dist-info last with RECORD at its end, every time stamp SOURCE_DATE_EPOCH, mode 0644.
"""
import argparse
import base64
import hashlib
import os
import pathlib
import re
import sys
import tomllib
import zipfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
sys.path.insert(0, str(ROOT / "scripts"))
import targets  # noqa: E402
from archive import FILE_MODE, ZIP_EARLIEST, add_zip_entry, zip_stamp  # noqa: E402


def project():
    return tomllib.loads((HERE / "pyproject.toml").read_text())["project"]


def version():
    text = (HERE / "talvo_vdf" / "_version.py").read_text()
    return re.search(r'^__version__ = "([^"]+)"$', text, re.M).group(1)


def contents(tag, files):
    """[(name in the wheel, bytes)] of the package, in name order."""
    target = targets.by_wheel().get(tag)
    if target is None:
        sys.exit(f"make_wheel.py: {tag!r} is no wheel tag of scripts/targets.tsv")
    suffix = target["suffix"] + "." + target["extension"]
    found = [(f"talvo_vdf/{p.name}", p.read_bytes()) for p in (HERE / "talvo_vdf").glob("*.py")]
    names = ["talvo_loop" + suffix]
    sys.path.insert(0, str(ROOT / "plugins"))
    import plugin_model
    plugins = plugin_model.load().plugins
    names += ["plugins/" + p["output"] + suffix for p in plugins]
    for name in names:
        path = files / pathlib.PurePosixPath(name).name
        if not path.is_file():
            sys.exit(f"make_wheel.py: {path} is missing")
        found.append((f"talvo_vdf/{name}", path.read_bytes()))
    return sorted(found)


def metadata(meta, v):
    lines = ["Metadata-Version: 2.1", f"Name: {meta['name']}", f"Version: {v}",
             f"Summary: {meta['description']}", f"Requires-Python: {meta['requires-python']}"]
    for extra, requirements in meta.get("optional-dependencies", {}).items():
        lines.append(f"Provides-Extra: {extra}")
        lines += [f'Requires-Dist: {r}; extra == "{extra}"' for r in requirements]
    lines += [f"Description-Content-Type: {meta['readme']['content-type']}", "",
              meta["readme"]["text"], ""]
    return "\n".join(lines).encode()


def record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def write(out, entries, epoch):
    stamp = zip_stamp(epoch)
    with zipfile.ZipFile(out, "w") as z:
        for name, data in entries:
            add_zip_entry(z, name, data, FILE_MODE, stamp)


def interpreter_tag():
    """The platform tag of this interpreter's target."""
    import struct
    here = ("windows" if sys.platform == "win32" else "linux", str(struct.calcsize("P") * 8))
    return next(tag for tag, r in targets.by_wheel().items() if (r["platform"], r["bits"]) == here)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    """The build hook pip calls for python/: this interpreter's wheel from a checkout's dist/."""
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    os.environ["SOURCE_DATE_EPOCH"] = epoch if epoch.isdigit() else str(ZIP_EARLIEST)
    out = pathlib.Path(wheel_directory)
    main(["--tag", interpreter_tag(), "--files", str(ROOT / "dist"), "--out", str(out)])
    return next(out.glob(f"talvo_vdf-*-{interpreter_tag()}.whl")).name


def build_sdist(sdist_directory, config_settings=None):
    raise RuntimeError("talvo_vdf has no source distribution: its wheels carry built libraries "
                       "(scripts/release.sh writes them)")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tag", required=True)
    parser.add_argument("--files", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args(argv)
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        sys.exit("make_wheel.py: SOURCE_DATE_EPOCH must be set to the seconds of the commit time")
    meta, v = project(), version()
    info = f"{meta['name']}-{v}.dist-info"
    wheel = (f"Wheel-Version: 1.0\nGenerator: talvo make_wheel.py\nRoot-Is-Purelib: false\n"
             f"Tag: py3-none-{args.tag}\n").encode()
    entries = contents(args.tag, args.files)
    entries += [(f"{info}/METADATA", metadata(meta, v)), (f"{info}/WHEEL", wheel)]
    record = "\n".join([record_line(n, d) for n, d in entries] + [f"{info}/RECORD,,", ""])
    entries.append((f"{info}/RECORD", record.encode()))
    args.out.mkdir(parents=True, exist_ok=True)
    out = args.out / f"{meta['name']}-{v}-py3-none-{args.tag}.whl"
    write(out, entries, int(epoch))
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
