#!/usr/bin/env python3
"""Checks that code spells the names that have one spelling that way.

    check_names.py [--root DIR]

Identifiers and comments of the five layers, the tests, benchmarks and fuzzers are read; string and
character literals are not (resource paths such as "Prefabs/Popups/..." are data). A spelling in
WRONG fails with its file and line.
"""
import argparse
import os
import re
import sys

# Wrong spelling -> the one in use.
WRONG = {"Popup": "PopUp"}
FOLDERS = ("app", "content", "game", "framework", "engine", "tests", "bench", "fuzz", "examples")
LITERAL = re.compile(r'R"\((?s:.*?)\)"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)+\'')


def check(root):
    problems = []
    for top in FOLDERS:
        for dirpath, dirnames, files in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                code = LITERAL.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
                for wrong, right in WRONG.items():
                    for m in re.finditer(wrong, code):
                        line = code.count("\n", 0, m.start()) + 1
                        problems.append(f"{os.path.relpath(path, root)}:{line}: '{wrong}' is spelt '{right}'")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    problems = check(os.path.abspath(parser.parse_args().root))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
