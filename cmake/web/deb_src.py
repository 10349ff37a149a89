#!/usr/bin/env python3
"""Forms deb-src entries for the same archives as a machine's deb entries, for `apt-get source`.

    deb_src.py [--etc DIR] --sources FILE --list FILE   write the entries (a file only when it has any)
    deb_src.py --fixtures DIR                           check every fixture folder in DIR

Reads DIR/sources.list, DIR/sources.list.d/*.list (one-line entries) and DIR/sources.list.d/*.sources
(deb822 stanzas); DIR is /etc/apt unless given. An archive that already has a deb-src entry gets no
second one. Exits 1 when there is no deb entry to copy. A fixture folder holds an etc/ tree and the
expected expect.sources and expect.list (a missing one: no entries of that kind).
"""
import argparse
import glob
import os
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def stanzas(text):
    """deb822 stanzas as lists of (field, value) with continuation lines kept, comments dropped."""
    result, fields = [], []
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if fields:
                result.append(fields)
            fields = []
        elif line[0] in " \t" and fields:
            fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
        elif ":" in line:
            key, value = line.split(":", 1)
            fields.append((key.strip(), value.strip()))
    return result


def field(fields, name):
    for key, value in fields:
        if key.lower() == name.lower():
            return value
    return None


def one_line_entries(text):
    """(type, options, rest) of each uncommented one-line entry."""
    for line in text.splitlines():
        words = line.split("#", 1)[0].strip()
        if not words:
            continue
        kind, _, rest = words.partition(" ")
        rest = rest.strip()
        options = ""
        if rest.startswith("["):
            options, _, rest = rest[1:].partition("]")
            options = "[" + options.strip() + "] "
            rest = rest.strip()
        if kind in ("deb", "deb-src") and rest:
            yield kind, options, rest


def form(etc):
    """The deb822 text and the one-line text of the missing deb-src entries."""
    have_src = set()  # (uri, suite) pairs that already have sources
    deb822_debs, line_debs = [], []
    for path in sorted(glob.glob(os.path.join(etc, "sources.list.d", "*.sources"))):
        for fields in stanzas(read(path)):
            if (field(fields, "Enabled") or "yes").lower() == "no":
                continue
            types = (field(fields, "Types") or "").split()
            pairs = {(uri, suite) for uri in (field(fields, "URIs") or "").split()
                     for suite in (field(fields, "Suites") or "").split()}
            if "deb-src" in types:
                have_src |= pairs
            if "deb" in types:
                deb822_debs.append((fields, pairs))
    lists = [os.path.join(etc, "sources.list")] + sorted(glob.glob(os.path.join(etc, "sources.list.d", "*.list")))
    for path in lists:
        if not os.path.isfile(path):
            continue
        for kind, options, rest in one_line_entries(read(path)):
            uri, _, tail = rest.partition(" ")
            suite = tail.split()[0] if tail.split() else ""
            if kind == "deb-src":
                have_src.add((uri, suite))
            else:
                line_debs.append((options, rest, (uri, suite)))

    out822 = []
    for fields, pairs in deb822_debs:
        if pairs and pairs <= have_src:
            continue
        # A multi-line value (an inline key) starts on the next line.
        lines = ["Types: deb-src" if key.lower() == "types" else
                 f"{key}:{'' if value.startswith(chr(10)) else ' '}{value}" for key, value in fields]
        out822.append("\n".join(lines) + "\n")
    outline = [f"deb-src {options}{rest}\n" for options, rest, pair in line_debs if pair not in have_src]
    return "\n".join(out822), "".join(outline), bool(deb822_debs or line_debs)


HEADER = "# Added by Emberblade's scripts/web-deps: deb-src for the archives of the deb entries, for apt-get source.\n"


def run_fixtures(folder):
    failed = 0
    cases = sorted(d for d in os.listdir(folder) if os.path.isdir(os.path.join(folder, d)))
    for case in cases:
        base = os.path.join(folder, case)
        got822, gotline, _ = form(os.path.join(base, "etc"))
        for name, got in (("expect.sources", got822), ("expect.list", gotline)):
            path = os.path.join(base, name)
            want = read(path) if os.path.exists(path) else ""
            if got != want:
                failed += 1
                print(f"FAIL {case}/{name}:\n--- want\n{want}--- got\n{got}---")
    print(f"{len(cases) * 2 - failed} passed, {failed} failed")
    return 1 if failed or not cases else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--etc", default="/etc/apt")
    parser.add_argument("--sources")
    parser.add_argument("--list")
    parser.add_argument("--fixtures")
    args = parser.parse_args()
    if args.fixtures:
        return run_fixtures(args.fixtures)
    if not args.sources or not args.list:
        parser.error("--sources and --list are required")
    deb822, oneline, any_deb = form(args.etc)
    if not any_deb:
        print(f"deb_src: no deb entry under {args.etc} to form a deb-src entry from", file=sys.stderr)
        return 1
    for path, text in ((args.sources, deb822), (args.list, oneline)):
        if text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(HEADER + text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
