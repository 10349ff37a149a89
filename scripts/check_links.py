#!/usr/bin/env python3
"""Checks that the compiled objects of the five layers use only what folders below them define.

    check_links.py --build DIR [--root SRC]   check the objects of the build folder DIR

The include check sees headers only: a function declared in a low folder's header but defined in a
higher folder's source passes it, and is a link-level upward dependency. This reads the symbols of
every object file (nm) and applies the same table (check_includes.LAYERS): an object may use what its
own folder and the folders ranked below it define; a use of a symbol defined upward or sideways
fails. Weak definitions (inline functions, templates) are made wherever they are used and count for
no folder.
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import LAYERS, folder_key, judge  # noqa: E402

STRONG = set("TDBRGSC")  # defined in this object: text, data, bss, read-only, small data, common


def objects(build, root):
    """(folder parts, object path) of every object of the layers' libraries whose source still exists
    (a moved file leaves its old object behind)."""
    for layer in LAYERS[""]:
        base = os.path.join(build, "CMakeFiles", f"{layer}.dir")
        for dirpath, dirnames, files in os.walk(base):
            dirnames.sort()
            for name in sorted(files):
                if name.endswith(".o"):
                    path = os.path.join(dirpath, name)
                    rel = os.path.relpath(path, base).replace(os.sep, "/").split("/")
                    source = os.path.join(root, *rel)[: -len(".o")]
                    if rel and rel[0] == layer and os.path.exists(source):
                        yield rel[:-1], path


def symbols(path):
    """(strong definitions, undefined uses) of an object, as mangled names."""
    out = subprocess.run(["nm", "-g", path], check=True, capture_output=True, text=True).stdout
    defined, used = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "U":
            used.add(parts[1])
        elif len(parts) == 3 and parts[1] in STRONG:
            defined.add(parts[2])
    return defined, used


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True, text=True).stdout
    return dict(zip(names, out.splitlines()))


def check(build, root):
    where = {}
    uses = []
    for folder, path in objects(build, root):
        defined, used = symbols(path)
        for s in defined:
            where.setdefault(s, folder)
        uses.append((folder, path, used))
    problems = {}
    for folder, path, used in uses:
        for s in sorted(used):
            target = where.get(s)
            if target is None or target == folder:
                continue
            why = judge(folder, target)
            if why in ("upward", "sideways"):
                key = (folder_key(folder), folder_key(target))
                problems.setdefault(key, (why, os.path.basename(path), []))[2].append(s)
    lines = []
    names = demangle(sorted({s for _, _, syms in problems.values() for s in syms}))
    for (source, target), (why, obj, syms) in sorted(problems.items()):
        shown = ", ".join(names.get(s, s) for s in syms[:3]) + (f" and {len(syms) - 3} more" if len(syms) > 3 else "")
        lines.append(f"{source} -> {target}: {why} use of {shown} (in {obj})")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = parser.parse_args()
    build, root = os.path.abspath(args.build), os.path.abspath(args.root)
    if not any(True for _ in objects(build, root)):
        print(f"no objects of the layers under {build}: build first")
        return 1
    problems = check(build, root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} link problem(s); define a function in the folder whose header declares it")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
