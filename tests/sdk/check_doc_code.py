#!/usr/bin/env python3
"""Every code block of a document that names its source ("<!-- from PATH -->" on the line before
the fence) must appear, line for line, in that file: the text cannot drift from the example."""
import pathlib
import re
import sys

FROM = re.compile(r"<!-- from (\S+) -->\s*\n```[^\n]*\n(.*?)\n```", re.S)


def check(doc: pathlib.Path, root: pathlib.Path) -> list[str]:
    problems = []
    text = doc.read_text(encoding="utf-8")
    blocks = FROM.findall(text)
    if not blocks:
        problems.append(f"{doc}: no code block names its source")
    for path, code in blocks:
        source = root / path
        if not source.is_file():
            problems.append(f"{doc}: {path} does not exist")
            continue
        if code not in source.read_text(encoding="utf-8"):
            first = code.splitlines()[0] if code else ""
            problems.append(f"{doc}: the block starting '{first}' is not in {path}")
    return problems


def main() -> int:
    if len(sys.argv) < 3:
        print("usage: check_doc_code.py ROOT DOC...", file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1])
    problems = [p for doc in sys.argv[2:] for p in check(root / doc, root)]
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
