#!/usr/bin/env python3
"""docs/md_examples.py's platform markers: a marked line is its platform's alone, filtered before
the examples are found, and each kept line knows its source line for the messages."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "docs"))
import md_examples  # noqa: E402

SOURCE = [
    "```exit=2",                      # 1
    "$ vdfhost golden a.so -o g",     # 2
    "@linux $ head -n 7 g",           # 3
    "@windows > vdfhost.exe verify",  # 4
    "@windows",                       # 5: an empty line of the Windows text
    "```",                            # 6
    "@linuxish stays as written",     # 7: no marker, a word that starts like one
]

# platform: (kept lines, their source lines, the examples' commands)
CASES = {
    "linux": (["```exit=2", "$ vdfhost golden a.so -o g", "$ head -n 7 g", "```",
               "@linuxish stays as written"], [1, 2, 3, 6, 7],
              [["$ vdfhost golden a.so -o g"], ["$ head -n 7 g"]]),
    "windows": (["```exit=2", "$ vdfhost golden a.so -o g", "> vdfhost.exe verify", "", "```",
                 "@linuxish stays as written"], [1, 2, 4, 5, 6, 7],
                [["$ vdfhost golden a.so -o g"], ["> vdfhost.exe verify"]]),
}


def main():
    failed = 0
    for platform, (want_lines, want_numbers, want_commands) in CASES.items():
        lines, numbers = md_examples.for_platform(SOURCE, platform)
        commands = [e.command for e in md_examples.examples(lines, "test")]
        got = (lines, numbers, commands)
        if got != (want_lines, want_numbers, want_commands):
            print(f"{platform}: got {got}\n  want {(want_lines, want_numbers, want_commands)}")
            failed += 1
    print(f"md_examples_test: {len(CASES)} platforms, {failed} wrong")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
