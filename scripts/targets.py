"""The targets' facts for Python, from scripts/targets.tsv (its fields: scripts/targets.sh)."""
import pathlib

TABLE = pathlib.Path(__file__).resolve().parent / "targets.tsv"


def rows():
    """The rows as dictionaries by field name, in the table's order, "-" read as empty."""
    lines = TABLE.read_text().splitlines()
    fields = lines[0].split("\t")
    return [{f: ("" if v == "-" else v) for f, v in zip(fields, line.split("\t"))}
            for line in lines[1:]]


def by_wheel():
    """The plug-in platforms by their wheel's tag."""
    return {r["wheel"]: r for r in rows() if r["wheel"]}
