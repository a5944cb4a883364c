#!/usr/bin/env python3
"""Rosette badges, one per achievement of the game's catalogue (server/catalogue/dress-game.json):
a pleated ring in the achievement's colour round a white centre with its mark, two ribbon tails
below. Written as SVG to assets/art/ui/rosettes/ID.svg; tools/art/rasterise.sh turns them into
assets/sprites/ui/rosettes/ID.png, which the dress-up scene registers under the achievement id
(the address a rosette image loads).

Run: python3 tools/art/rosettes.py && tools/art/rasterise.sh"""

import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SIZE = 96

# Colour and centre mark per achievement; the milestones share a palette that warms as they climb.
MILESTONES = ["#8FB8E8", "#7FCBC4", "#9ED38A", "#D7D77A", "#F2C46B", "#F2A66B", "#EE8A86", "#E57CA8", "#C583D6",
              "#9C86E0"]


def style(aid):
    if aid == "ach_firsttruecombine":
        return "#F48FB1", "\u2605"
    if aid == "ach_fullcomplete":
        return "#E3B341", "\u2666"
    n = int(aid.replace("ach_truecombine", ""))
    return MILESTONES[(n - 1) % len(MILESTONES)], str(n)


def svg(colour, mark):
    c = SIZE / 2
    cy = 40
    petals = []
    for i in range(16):
        a = 2 * math.pi * i / 16
        x, y = c + 30 * math.cos(a), cy + 30 * math.sin(a)
        petals.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="9" fill="{colour}" stroke="#5A3A55" stroke-opacity="0.35"/>')
    tails = (f'<path d="M{c - 16} {cy + 20} L{c - 26} {SIZE - 4} L{c - 16} {SIZE - 12} L{c - 6} {SIZE - 4} L{c - 2} {cy + 24} Z" '
             f'fill="{colour}" stroke="#5A3A55" stroke-opacity="0.35"/>'
             f'<path d="M{c + 16} {cy + 20} L{c + 26} {SIZE - 4} L{c + 16} {SIZE - 12} L{c + 6} {SIZE - 4} L{c + 2} {cy + 24} Z" '
             f'fill="{colour}" stroke="#5A3A55" stroke-opacity="0.35"/>')
    size = 22 if len(mark) == 1 else 18
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">'
            f'{tails}{"".join(petals)}'
            f'<circle cx="{c}" cy="{cy}" r="26" fill="{colour}"/>'
            f'<circle cx="{c}" cy="{cy}" r="18" fill="#FFFFFF" stroke="#5A3A55" stroke-opacity="0.4"/>'
            f'<text x="{c}" y="{cy + size * 0.36:.1f}" font-family="DejaVu Sans" font-weight="bold" font-size="{size}" '
            f'text-anchor="middle" fill="#5A3A55">{mark}</text></svg>\n')


def ids():
    with open(os.path.join(ROOT, "server", "catalogue", "dress-game.json"), encoding="utf-8") as f:
        return list(json.load(f)["achievements"])


def main():
    out = os.path.join(ROOT, "assets", "art", "ui", "rosettes")
    os.makedirs(out, exist_ok=True)
    for aid in ids():
        colour, mark = style(aid)
        with open(os.path.join(out, aid + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(colour, mark))
    print("wrote", len(ids()), "rosettes")


if __name__ == "__main__":
    main()
