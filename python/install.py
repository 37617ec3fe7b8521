#!/usr/bin/env python3
"""Installs the talvo_vdf package with the native loop library it needs, without pip.

    python3 python/install.py                 into this user's site-packages
    python3 python/install.py --target DIR    into DIR (put DIR on sys.path or PYTHONPATH)

The library is the one of this interpreter's platform and bitness that ./scripts/dist.sh put in
dist/ (--library-dir picks another folder). Installing again replaces the package.
"""
import argparse
import pathlib
import shutil
import site
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE / "talvo_vdf"))
import _files  # noqa: E402  (the library's file name, shared with the package)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--target", type=pathlib.Path,
                        help="the folder to install into (default: the user's site-packages)")
    parser.add_argument("--library-dir", type=pathlib.Path, default=HERE.parent / "dist",
                        help="where the built native loop library is (default: dist/)")
    args = parser.parse_args(argv)
    library = args.library_dir / _files.library_name()
    if not library.is_file():
        sys.exit(f"install.py: {library} does not exist: run ./scripts/dist.sh first")
    target = args.target or pathlib.Path(site.getusersitepackages())
    package = target / "talvo_vdf"
    if package.exists():
        shutil.rmtree(package)
    package.mkdir(parents=True)
    for source in sorted((HERE / "talvo_vdf").glob("*.py")):
        shutil.copy2(source, package / source.name)
    shutil.copy2(library, package / library.name)
    print(f"installed talvo_vdf with {library.name} into {target}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
