#!/usr/bin/env python3
"""Writes the level files past the first fourteen, the pieces the later levels are put together from,
and the scene handler's lists for them (content/levels/*.json, content/Config/Level*.json).

    scripts/make_levels.py [--check]

Levels 1-14 are tuned by hand and not written here. Levels 15-20 are whole files; from level 21 on a level is an opening piece, obstacle pieces drawn by difficulty tier and a
finishing piece, chosen by the scene handler from the stage's row (so it never repeats as a loop).

The need of a level (the effective fill the knife must have to reach the finish line) follows from its
way, share = (line - tip + cut costs) / distance, with the tip starting KNIFE_REACH ahead of the start
marker and the distance from the start marker to the level's end: a share below MinFillThreshold (0.9)
needs that fill; from the threshold the knife has the whole distance and each further share of fill
adds that share of it, so a way longer than the level (its cuts eat the run-out past the line) needs
0.9 + (share - 1). Past the fourteenth level the need rises by the same step every level, from the
fourteenth's 0.9 to TOP_NEED at the last, set by the run-out after the line and the cuts on the way.
--check writes nothing and fails when a written file would change.
"""
import itertools
import json
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LEVELS = ROOT / "content" / "levels"
CONFIG = ROOT / "content" / "Config"

KNIFE_REACH = 0.62
THRESHOLD = 0.9
START_Z = 1.0
# Metres of travel a cut uses up, as content/knife/KnifeContent.cpp has them.
CUT_COST = {"wood": 0.0, "cardboard": 0.8, "foam": 0.25, "paper": 0.0, "clay": 0.0}
PIECE = 8.0          # length of an obstacle piece
OPENING = 8.0        # length of an opening piece
FINISH = 4.0         # length of the longest finishing piece
FINISH_TAILS = [round(FINISH - 0.1 * i, 1) for i in range(11)]  # finishing pieces, 4.0 m down to 3.0 m
LINE_DEPTH = 0.5     # the end trigger's depth; its near face is the line
FIRST_COMPOSED = 20  # stage index of the first level put together from pieces
ROWS = 40            # difficulty rows: stages past the last one reuse it with other draws
LAST_AUTHORED = 14   # the last level tuned by hand; it needs THRESHOLD
TOP_NEED = 0.95      # the need of the last level
DECOR = ["jar", "lamp", "plant", "pot", "bucket", "stool", "toolbox"]


def r2(v):
    return round(v, 2)


def cost_of(o):
    if o["kind"] == "block":
        return CUT_COST.get(o.get("material", "wood"), 0.0)
    if o["kind"] in ("stack", "gate"):
        per = CUT_COST.get(o.get("material", "wood"), 0.0)
        return per * (o.get("count", 3) if o["kind"] == "stack" else 1)
    return 0.0


def near_z(o):
    return o["position"][2] - o.get("size", [1, 1, 1])[2] * o.get("scale", [1, 1, 1])[2] * 0.5


class Builder:
    """Objects along +z from `z`, for a whole level or one piece."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.objects = []
        self.count = {}

    def name(self, base):
        self.count[base] = self.count.get(base, 0) + 1
        return f"{base} {self.count[base]}"

    def add(self, o):
        self.objects.append(o)
        return o

    def track(self, z0, length):
        self.add({"kind": "track", "name": self.name("Track"), "position": [0, -0.1, r2(z0 + length / 2)],
                  "size": [1.6, 0.2, length]})

    def paper(self, z, **motion):
        h = r2(self.rng.uniform(1.2, 1.7))
        o = {"kind": "paper", "name": self.name("Paper"), "position": [r2(self.rng.uniform(-0.15, 0.15)), r2(h / 2), r2(z)],
             "rotation": [0, r2(self.rng.uniform(-10, 10)), 0], "size": [r2(self.rng.uniform(1.05, 1.35)), h, 0.02]}
        o.update(motion)
        return self.add(o)

    def block(self, z, material, height=1.2, depth=0.6, **motion):
        o = {"kind": "block", "name": self.name(material.capitalize()), "position": [r2(self.rng.uniform(-0.1, 0.1)), r2(height / 2), r2(z)],
             "rotation": [0, r2(self.rng.uniform(-6, 6)), 0], "size": [0.9, height, depth], "material": material}
        o.update(motion)
        return self.add(o)

    def stack(self, z, material, count, box=0.5):
        return self.add({"kind": "stack", "name": self.name("Stack"), "position": [0, r2(box * count / 2), r2(z)],
                         "size": [0.8, box, 0.5], "material": material, "count": count})

    def gate(self, z, material):
        return self.add({"kind": "gate", "name": self.name("Gate"), "position": [0, 0.8, r2(z)],
                         "size": [1.2, 1.6, 0.3], "material": material})

    def decor(self, z):
        model = self.rng.choice(DECOR)
        side = self.rng.choice([-1, 1])
        self.add({"kind": "decor", "name": self.name(model.capitalize()), "position": [r2(side * self.rng.uniform(2.3, 3.0)), 0, r2(z)],
                  "rotation": [0, r2(self.rng.uniform(0, 360)), 0], "size": [0.6, 0.8, 0.6], "model": model})


# --- obstacle pieces: each fills [z0, z0 + PIECE); every piece of a tier costs the same travel

def run_papers(b, z0):
    for i in range(4):
        b.paper(z0 + 1.0 + i * 1.8)


def run_sliding(b, z0):
    b.paper(z0 + 1.2)
    b.paper(z0 + 3.6, slide=0.3, period=1.8, phase=0.25)
    b.paper(z0 + 6.0, slide=0.3, period=1.8, phase=0.75)


def run_swinging(b, z0):
    b.paper(z0 + 1.5, swing=25, swingLength=1.2, period=2.2)
    b.paper(z0 + 4.0)
    b.paper(z0 + 6.5, swing=25, swingLength=1.2, period=2.2, phase=0.5)


def run_wood(b, z0):
    b.paper(z0 + 1.0)
    b.block(z0 + 3.5, "wood")
    b.paper(z0 + 6.0)


def card_block(b, z0):
    b.paper(z0 + 1.0)
    b.block(z0 + 3.5, "cardboard", height=1.4, depth=0.7)
    b.paper(z0 + 6.0)


def card_gate(b, z0):
    b.paper(z0 + 1.2)
    b.gate(z0 + 4.0, "cardboard")
    b.paper(z0 + 6.5)


def card_sliding(b, z0):
    b.block(z0 + 2.0, "cardboard", slide=0.25, period=2.4)
    b.paper(z0 + 4.5)
    b.paper(z0 + 6.5)


def card_paper_wall(b, z0):
    for i in range(3):
        b.paper(z0 + 0.8 + i * 0.9)
    b.block(z0 + 5.0, "cardboard", height=1.0, depth=0.5)


def foam_block(b, z0):
    b.paper(z0 + 1.0)
    b.block(z0 + 4.0, "foam", height=1.3, depth=0.9)
    b.paper(z0 + 6.8)


def foam_swing(b, z0):
    b.block(z0 + 2.0, "foam", height=0.9, depth=0.7, swing=20, swingLength=1.5, period=2.6)
    b.paper(z0 + 4.5, slide=0.3, period=1.6)
    b.paper(z0 + 6.5)


def foam_gate(b, z0):
    b.paper(z0 + 1.0)
    b.gate(z0 + 3.5, "foam")
    b.paper(z0 + 5.5, swing=20, swingLength=1.2, period=2.0)


def foam_stack(b, z0):
    b.stack(z0 + 2.5, "foam", 1, box=0.9)
    b.paper(z0 + 5.0)
    b.paper(z0 + 6.8, slide=0.25, period=2.0, phase=0.5)


def heavy_stack(b, z0):
    b.stack(z0 + 2.5, "cardboard", 2, box=0.6)
    b.paper(z0 + 5.5)


def heavy_gates(b, z0):
    b.gate(z0 + 2.0, "cardboard")
    b.block(z0 + 5.5, "cardboard", height=1.2, depth=0.6, slide=0.2, period=2.0)


def heavy_mixed(b, z0):
    b.block(z0 + 1.8, "cardboard", swing=15, swingLength=1.4, period=2.4)
    b.paper(z0 + 3.8, slide=0.3, period=1.7)
    b.block(z0 + 6.0, "cardboard", height=1.0, depth=0.5)


def heavy_wall(b, z0):
    b.stack(z0 + 3.0, "cardboard", 2, box=0.7)
    b.paper(z0 + 5.6, swing=25, swingLength=1.2, period=1.9)
    b.paper(z0 + 6.8)


TIERS = {  # tier index: (label, cost per piece, pieces)
    1: ("Easy", 0.0, [run_papers, run_sliding, run_swinging, run_wood]),
    2: ("Cardboard", CUT_COST["cardboard"], [card_block, card_gate, card_sliding, card_paper_wall]),
    3: ("Foam", CUT_COST["foam"], [foam_block, foam_swing, foam_gate, foam_stack]),
    4: ("Heavy", 2 * CUT_COST["cardboard"], [heavy_stack, heavy_gates, heavy_mixed, heavy_wall]),
}


def opening(b, z0, variant):
    b.track(z0, OPENING)
    b.add({"kind": "start_marker", "name": "Start", "position": [0, 0.05, START_Z]})
    for i in range(2 + variant % 2):
        b.paper(z0 + 3.0 + i * 1.6)
    b.decor(z0 + 4.0)


def finish(b, z0, variant):
    # The line close to the end; the shorter the run-out after it, the less slack the cuts on the way
    # may eat before the knife needs heat past the threshold.
    b.add({"kind": "end_trigger", "name": "EndOfLevel", "position": [0, 1.0, r2(z0 + 0.6 + LINE_DEPTH / 2)],
           "size": [3, 2, LINE_DEPTH]})
    b.add({"kind": "stab_target", "name": "StabTarget", "position": [0, 0.6, r2(z0 + 2.5)], "size": [0.8, 1.2, 0.8]})
    b.decor(z0 + 1.5 + variant)


def fill_for(share):
    """The effective fill that travels `share` of a level's distance (the knife's travel rule)."""
    if share < THRESHOLD:
        return share
    return THRESHOLD if share <= 1.0 else THRESHOLD + (share - 1.0)


def target_need(level):
    """Levels after the hand-tuned ones rise by one step each to TOP_NEED at the last."""
    return THRESHOLD + (TOP_NEED - THRESHOLD) * (level - LAST_AUTHORED) / (ROWS - LAST_AUTHORED)


def need_of(objects, end):
    line = next(o for o in objects if o["kind"] == "end_trigger")
    line_z = near_z(line)
    tip = START_Z + KNIFE_REACH
    costs = sum(cost_of(o) for o in objects if tip < near_z(o) <= line_z)
    return fill_for((line_z - tip + costs) / (end - START_Z))


def level_file(name, title, end, objects, theme=None):
    level = {"name": name}
    if title:
        level["title"] = title
    if theme:
        level["theme"] = theme
    level["root"] = {"start": [0, 0, 0], "end": [0, 0, r2(end)], "endForward": [0, 0, 1]}
    level["objects"] = objects
    return level


# --- levels 15-20: whole files, each bringing one new thing in; their cuts cost enough that a
# run-out of 3 to 5 m after the line sets the need
AUTHORED = [
    ("Level15", "Cardboard Parcel", [run_papers, card_block, card_gate, card_paper_wall, card_sliding]),
    ("Level16", "Swing Shift", [run_swinging, card_gate, card_sliding, run_swinging, card_block, heavy_mixed]),
    ("Level17", "Foam Party", [foam_block, card_block, foam_swing, heavy_stack, foam_stack, foam_gate]),
    ("Level18", "Gatekeeper", [card_gate, card_sliding, foam_gate, heavy_gates, card_gate, run_swinging]),
    ("Level19", "Box Tower", [heavy_stack, run_papers, foam_block, heavy_wall, foam_stack, heavy_stack]),
    ("Level20", "Moving Day", [run_sliding, heavy_mixed, run_swinging, foam_swing, heavy_gates, card_sliding]),
]


def authored(index, name, title, pieces, tail=FINISH):
    b = Builder(1000 + index)
    z = 0.0
    opening(b, z, index)
    z += OPENING
    for piece in pieces:
        b.track(z, PIECE)
        piece(b, z)
        b.decor(z + PIECE / 2)
        z += PIECE
    b.track(z, tail)
    finish(b, z, index % 2)
    z += tail
    # After the hand-made levels of the forest at dusk, in the same world: a theme's levels stay together.
    return level_file(name, title, z, b.objects, "forest")


def authored_to_need(index, name, title, pieces):
    """The level with the run-out after its line that gives it its target need."""
    level = authored(index, name, title, pieces)
    objects = level["objects"]
    line_z = near_z(next(o for o in objects if o["kind"] == "end_trigger"))
    tip = START_Z + KNIFE_REACH
    way = line_z - tip + sum(cost_of(o) for o in objects if tip < near_z(o) <= line_z)
    # way / distance = 1 + (need - threshold), with the distance ending `tail` past the finish's start.
    over = target_need(index) - THRESHOLD
    before = line_z - 0.6 - START_Z  # from the start marker to the finishing stretch
    tail = r2((way - (1.0 + over) * before) / (1.0 + over))
    assert 3.0 <= tail <= 5.0, (name, tail, "the cuts on the way do not fit the need")
    return authored(index, name, title, pieces, tail)


def piece_file(name, length, build):
    b = Builder(name)  # seeded by the name: the same piece every run
    build(b)
    return level_file(name, "", length, b.objects)


def finish_name(tail, variant):
    return f"Finish{round(tail * 10)}{'ab'[variant]}"


def rows_and_tiers():
    # Tier 0 openings, tiers 1-4 obstacles, tiers 5 and on the finishes, each shorter than the last.
    tiers = [[f"Opening{v + 1}" for v in range(3)]]
    for t in range(1, 5):
        tiers.append([f"Piece{TIERS[t][0]}{v + 1}" for v in range(len(TIERS[t][2]))])
    for tail in FINISH_TAILS:
        tiers.append([finish_name(tail, v) for v in range(2)])
    rows = []
    last = target_need(FIRST_COMPOSED)  # the need of the last whole-file level
    for stage in range(FIRST_COMPOSED, ROWS):
        k = stage - FIRST_COMPOSED  # 0 .. 19
        count = 4 + k // 4           # 4 to 8 obstacle pieces
        want = target_need(stage + 1)
        # The mix of obstacle tiers and the finish whose need lies nearest the step, always above the
        # level before; an easy piece first, heavy ones late, the rest interleaved.
        best = None
        for mix in itertools.combinations_with_replacement([1, 2, 3, 4], count - 1):
            for f, tail in enumerate(FINISH_TAILS):
                row = [0, 1] + list(mix) + [5 + f]
                need = composed_need(row)
                if need <= last + 0.0005:
                    continue
                if best is None or abs(need - want) < abs(composed_need(best) - want):
                    best = row
        assert best is not None, ("no mix of pieces reaches the need of stage", stage)
        middle = sorted(best[2:-1], key=lambda t: (t == 4, (t * 7 + k) % 5))
        row = [0, 1] + middle + [best[-1]]
        last = composed_need(row)
        rows.append(row)
    return tiers, rows


def composed_need(row):
    pieces = len(row) - 2
    tail = FINISH_TAILS[row[-1] - 5]
    length = (OPENING - START_Z) + PIECE * pieces + tail
    costs = sum(TIERS[t][1] for t in row[1:-1])
    line = (OPENING - START_Z - KNIFE_REACH) + PIECE * pieces + 0.6
    return fill_for((line + costs) / length)


def dumps(value, indent=0):
    """JSON as the level files have it: objects one key a line, lists of numbers on one line."""
    pad = "  " * (indent + 1)
    if isinstance(value, dict):
        items = [f'{pad}{json.dumps(k)}: {dumps(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * indent + "}"
    if isinstance(value, list) and value and not all(isinstance(v, (int, float, str)) for v in value):
        return "[\n" + ",\n".join(pad + dumps(v, indent + 1) for v in value) + "\n" + "  " * indent + "]"
    return json.dumps(value)


def main():
    check = "--check" in sys.argv
    out = {}

    needs = [THRESHOLD]  # the last hand-tuned level's
    for i, (name, title, pieces) in enumerate(AUTHORED):
        level = authored_to_need(15 + i, name, title, pieces)
        needs.append(need_of(level["objects"], level["root"]["end"][2]))
        out[LEVELS / f"{name}.json"] = level

    for v in range(3):
        out[LEVELS / f"Opening{v + 1}.json"] = piece_file(f"Opening{v + 1}", OPENING, lambda b, v=v: opening(b, 0.0, v))
    for t, (label, _, pieces) in TIERS.items():
        for v, build in enumerate(pieces):
            name = f"Piece{label}{v + 1}"

            def make(b, build=build):
                b.track(0.0, PIECE)
                build(b, 0.0)
                b.decor(PIECE / 2)
            out[LEVELS / f"{name}.json"] = piece_file(name, PIECE, make)
    for tail in FINISH_TAILS:
        for v in range(2):
            def make_finish(b, v=v, tail=tail):
                b.track(0.0, tail)
                finish(b, 0.0, v)
            out[LEVELS / f"{finish_name(tail, v)}.json"] = piece_file(finish_name(tail, v), tail, make_finish)

    tiers, rows = rows_and_tiers()
    needs += [composed_need(row) for row in rows]
    # Every level past the hand-tuned ones asks a little more than the one before, none too much.
    assert all(a < b for a, b in zip(needs, needs[1:])), needs
    assert abs(needs[-1] - TOP_NEED) < 0.002, needs
    out[CONFIG / "LevelOverrides.json"] = {
        "levels": [{"clientId": f"level_{i:02d}", "scenes": [f"Level{i:02d}"]} for i in range(1, FIRST_COMPOSED + 1)]}
    out[CONFIG / "LevelTiers.json"] = {"levels": [{"clientId": f"tier_{t}", "scenes": pool} for t, pool in enumerate(tiers)]}
    # Rows are read by absolute stage index; the ones before the first put-together level are never read.
    out[CONFIG / "LevelRows.json"] = {
        "difficultyList": ["Opening", "Easy", "Cardboard", "Foam", "Heavy"] + [f"Finish {t} m" for t in FINISH_TAILS],
        "levels": [{"difficulties": rows[0]}] * FIRST_COMPOSED + [{"difficulties": r} for r in rows]}

    changed = []
    for path, data in out.items():
        text = dumps(data) + "\n"
        if not path.exists() or path.read_text() != text:
            changed.append(path)
            if not check:
                path.write_text(text)
    for path in changed:
        print(("would change " if check else "wrote ") + str(path.relative_to(ROOT)))
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
