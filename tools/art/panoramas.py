#!/usr/bin/env python3
"""Writes the panorama backgrounds, assets/art/panoramas/*.svg: wide scenes whose left and
right edges meet, so two copies side by side read as one endless view (the dress-up screen's
scenery). tools/art/rasterise.sh turns them into PNGs; the build packs those into
panoramas.pkg, which the game downloads from the backend when the player first picks one.

Run: python3 tools/art/panoramas.py"""

import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "art", "panoramas")
W, H = 1600, 720


def ridge(seed, base, amp, waves):
    """A closed path of hills that is periodic over W (sums of whole sine periods)."""
    rnd = random.Random(seed)
    terms = [(rnd.randint(1, waves), rnd.uniform(0.3, 1.0), rnd.uniform(0, 2 * math.pi)) for _ in range(4)]
    pts = []
    for x in range(0, W + 1, 20):
        y = base + sum(a * amp * math.sin(2 * math.pi * k * x / W + p) for k, a, p in terms) / 2
        pts.append("%d,%.1f" % (x, y))
    return "M0,%d L%s L%d,%d Z" % (H, " L".join(pts), W, H)


def garden():
    parts = ['<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#9ED8F5"/><stop offset="1" stop-color="#E8F6FB"/></linearGradient></defs>',
             '<rect width="%d" height="%d" fill="url(#sky)"/>' % (W, H)]
    rnd = random.Random(3)
    for i in range(6):  # clouds, kept away from the seam
        cx, cy = rnd.randint(120, W - 120), rnd.randint(60, 220)
        for dx, r in ((-40, 34), (0, 46), (42, 36)):
            parts.append('<circle cx="%d" cy="%d" r="%d" fill="#FFFFFF" opacity="0.9"/>' % (cx + dx, cy, r))
    parts.append('<path d="%s" fill="#9CCB86"/>' % ridge(1, 470, 70, 3))
    parts.append('<path d="%s" fill="#78B26A"/>' % ridge(2, 560, 50, 4))
    for i in range(16):  # flowers
        x, y = rnd.randint(30, W - 30), rnd.randint(620, 700)
        colour = rnd.choice(["#F48FB1", "#FFE082", "#FFFFFF", "#CE93D8"])
        parts.append('<circle cx="%d" cy="%d" r="9" fill="%s"/><circle cx="%d" cy="%d" r="4" fill="#F9A825"/>'
                     % (x, y, colour, x, y))
    return parts


def city():
    parts = ['<defs><linearGradient id="night" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#1B1A3A"/><stop offset="1" stop-color="#4A3B6B"/></linearGradient></defs>',
             '<rect width="%d" height="%d" fill="url(#night)"/>' % (W, H)]
    rnd = random.Random(7)
    for i in range(70):
        parts.append('<circle cx="%d" cy="%d" r="%.1f" fill="#FFFFFF" opacity="%.2f"/>'
                     % (rnd.randint(0, W), rnd.randint(0, 330), rnd.uniform(1, 2.4), rnd.uniform(0.4, 1)))
    parts.append('<circle cx="1240" cy="130" r="54" fill="#FFF4C8"/>')
    x = 0
    while x < W:  # buildings tile the width exactly
        w = min(rnd.randint(70, 150), W - x)
        h = rnd.randint(180, 420)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#2C2550"/>' % (x, H - h, w, h))
        for wy in range(H - h + 20, H - 20, 34):
            for wx in range(x + 12, x + w - 18, 26):
                if rnd.random() < 0.45:
                    parts.append('<rect x="%d" y="%d" width="12" height="16" fill="#FFD66B" opacity="0.85"/>' % (wx, wy))
        x += w
    return parts


def beach():
    parts = ['<defs><linearGradient id="dusk" x1="0" y1="0" x2="0" y2="1">'
             '<stop offset="0" stop-color="#FFB38A"/><stop offset="1" stop-color="#FFE3C2"/></linearGradient></defs>',
             '<rect width="%d" height="%d" fill="url(#dusk)"/>' % (W, H),
             '<circle cx="420" cy="330" r="90" fill="#FFF1B8" opacity="0.9"/>',
             '<rect y="360" width="%d" height="200" fill="#5FA8C8"/>' % W]
    for k in range(6):
        y = 380 + k * 30
        parts.append('<path d="%s" fill="none" stroke="#BFE3F0" stroke-width="3" opacity="0.6"/>'
                     % ("M" + " L".join("%d,%.1f" % (x, y + 5 * math.sin(2 * math.pi * 8 * x / W + k)) for x in range(0, W + 1, 20))))
    parts.append('<path d="%s" fill="#F3D9A4"/>' % ridge(5, 600, 30, 2))
    return parts


def write(name, parts):
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".svg")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n' % (W, H, W, H))
        f.write("\n".join(parts))
        f.write("\n</svg>\n")
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    write("Garden", garden())
    write("City", city())
    write("Beach", beach())
