#!/usr/bin/env python3
"""Checks that every quoted #include of the game's sources points down the layers.

    check_includes.py [--root DIR]        check the tree at DIR (default: the repository)
    check_includes.py --fixtures DIR      run every fixture tree in DIR against its expect.txt

A folder may include its own files and those of folders ranked below it in the table of their
closest common parent. An include to a folder of the same rank (sideways) or a higher one (upward)
fails, as does a folder cycle or a source folder the table does not place. ARCHITECTURE.md explains
the layers; a new subsystem folder gets its line here.
"""
import argparse
import os
import re
import sys

# Parent folder -> {child folder: rank}. "." is the parent's own files. Higher ranks sit on lower ones.
LAYERS = {
    "": {"app": 4, "content": 3, "game": 2, "framework": 1, "engine": 0},
    "app": {".": 0},
    # Builders and data: the game scene and registration on top, then the knife's builders and the
    # showcase, then the UI kit, level files and sounds they share.
    "content": {".": 3, "knife": 2, "showcase": 2, "ui": 1, "levels": 1, "audio": 1, "ranking": 1, "look": 1},
    # The knife play and the showcase board run inside the game's flow (states, events, managers,
    # screens, config); the loop around the levels (coins, upgrades, shop, rewards) reads the knife's
    # results.
    "game": {"meta": 2, "knife": 1, "showcase": 1, "flow": 0},
    # boot composes every service; ui sits on the services; gameplay subsystems may play sounds and
    # haptics; core is the floor.
    "framework": {"boot": 4, "ui": 3, "gameplay": 2, "audio": 1, "haptics": 1, "net": 1, "core": 0},
    # The opponents' subsystems share the small utilities (shuffles, state machine, pool).
    "framework/gameplay": {"progression": 0, "scenes": 0, "motion": 0, "input": 0,
                           "ghosts": 1, "ranking": 1, "flocking": 1, "utilities": 0},
    # The window and shots see everything they draw; painting and physics sit on the renderer's mesh;
    # the renderer draws particles, which move by the animator's curves; the animator animates the UI,
    # which shows pictures; the leaves sit on core alone.
    "engine": {
        "platform": 8,
        "slicing": 7,
        "paint": 6, "physics": 6, "video": 6,
        "render": 5,
        "particles": 4,
        "anim": 3,
        "ui": 2,
        "image": 1, "camera": 1, "audio": 1, "haptics": 1, "prefs": 1, "net": 1, "timeline": 1,
        "core": 0,
    },
}

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_key(parts):
    return "/".join(parts)


def judge(source_dir, target_dir):
    """None when source_dir may include from target_dir, else why not."""
    if source_dir == target_dir:
        return None
    common = []
    for a, b in zip(source_dir, target_dir):
        if a != b:
            break
        common.append(a)
    parent = folder_key(common)
    table = LAYERS.get(parent)
    if table is None:
        return f"folder '{parent}' has no layer table"
    a = source_dir[len(common)] if len(source_dir) > len(common) else "."
    b = target_dir[len(common)] if len(target_dir) > len(common) else "."
    for name in (a, b):
        if name not in table:
            where = folder_key(common + [name]) if name != "." else parent + " (its own files)"
            return f"folder '{where}' has no layer"
    if table[a] > table[b]:
        return None
    return "sideways" if table[a] == table[b] else "upward"


def placement(parts):
    """None when every level of the folder is in its parent's table, else why not."""
    for depth in range(len(parts) + 1):
        table = LAYERS.get(folder_key(parts[:depth]))
        if table is None:
            return None
        child = parts[depth] if depth < len(parts) else "."
        if child not in table:
            where = folder_key(parts[: depth + 1]) if child != "." else folder_key(parts) + " (its own files)"
            return f"folder '{where}' has no layer"
    return None


def sources(root):
    for top in LAYERS[""]:
        for dirpath, dirnames, files in os.walk(os.path.join(root, top)):
            dirnames.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.join(dirpath, name)


def rel_parts(root, path):
    return os.path.relpath(path, root).replace(os.sep, "/").split("/")


def check(root):
    problems = []
    unplaced = set()
    edges = {}
    for path in sources(root):
        here = rel_parts(root, path)[:-1]
        why = placement(here)
        if why and why not in unplaced:
            unplaced.add(why)
            problems.append(f"{os.path.relpath(path, root)}: {why}")
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line_no, m in ((text.count("\n", 0, m.start()) + 1, m) for m in INCLUDE.finditer(text)):
            name = m.group(1)
            beside = os.path.join(os.path.dirname(path), name)
            if os.path.exists(beside):
                target = rel_parts(root, os.path.normpath(beside))[:-1]
            else:
                target = name.split("/")[:-1]
                if not target or target[0] not in LAYERS[""]:
                    continue  # not one of ours (a system or third-party header in quotes)
            why = judge(here, target)
            where = f"{os.path.relpath(path, root)}:{line_no}"
            if why in ("upward", "sideways"):
                problems.append(f"{where}: {why} include of \"{name}\" ({folder_key(here)} -> {folder_key(target)})")
            elif why and why not in unplaced:
                unplaced.add(why)
                problems.append(f"{where}: {why}")
            if here != target:
                edges.setdefault(folder_key(here), set()).add(folder_key(target))
    for cycle in cycles(edges):
        problems.append("folder cycle: " + " -> ".join(cycle + [cycle[0]]))
    return problems


def cycles(edges):
    """Strongly connected folder groups of more than one folder (Tarjan), each in a stable order."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def run_fixtures(folder):
    """Each subfolder is a tree; its expect.txt lists text every expected problem line holds (one per
    line, in order), or nothing for a tree that must pass."""
    failures = 0
    for case in sorted(os.listdir(folder)):
        tree = os.path.join(folder, case)
        if not os.path.isdir(tree):
            continue
        with open(os.path.join(tree, "expect.txt"), encoding="utf-8") as f:
            expected = [line.strip() for line in f if line.strip()]
        got = check(tree)
        ok = len(got) == len(expected) and all(e in g for e, g in zip(expected, got))
        print(f"{'ok  ' if ok else 'FAIL'} {case}")
        if not ok:
            failures += 1
            print("  expected:", *expected, sep="\n    ")
            print("  got:", *got, sep="\n    ")
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--fixtures")
    args = parser.parse_args()
    if args.fixtures:
        return run_fixtures(args.fixtures)
    problems = check(os.path.abspath(args.root))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include problem(s); the layers are in scripts/check_includes.py and ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
