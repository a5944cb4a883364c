"""Jewellery, accessories, hair pieces, tattoos and backgrounds."""
import math
from geom import *  # noqa: F401,F403
from style import NEUTRAL, NEUTRAL_SOFT, METAL, HAIR, Style, piece, lines, fills, uid
from figure import hair_front_shape

LN = "#8a8a8a"
LOBE_L = (181, 211)
HAND_L = HAND_C
HAND_R = (mx(HAND_C[0]), HAND_C[1])


def _m(ds, det=(), st=METAL, op=0.8, key="j", extra=""):
    return piece(ds, st, (lines(list(det), LN, 1.6, op) if det else "") + extra, key=key, shade=(-3, -3))


def earing(kind):
    out = []
    for s in (1, -1):
        x, y = LOBE_L if s == 1 else (mx(LOBE_L[0]), LOBE_L[1])
        if kind == "EaringStud":
            out.append(_m([circle(x, y, 5)], key="er"))
        elif kind == "EaringHoop":
            out.append(lines([f"M{f(x)} {f(y)}A12 12 0 1 0 {f(x + 0.1)} {f(y)}"], "#8f8f8f", 5.5) +
                       lines([f"M{f(x)} {f(y)}A12 12 0 1 0 {f(x + 0.1)} {f(y)}"], "#f4f4f4", 3))
        else:
            out.append(lines([f"M{f(x)} {f(y)}L{f(x)} {f(y + 14)}"], "#9a9a9a", 1.6))
            out.append(_m([smooth([(x, y + 12, True), (x + 7, y + 26), (x, y + 34), (x - 7, y + 26)])], key="er"))
            out.append(_m([circle(x, y, 3.5)], key="er"))
    return "".join(out)


def necklace(kind):
    if kind == "NecklacePendant":
        ch = f"M{CX - 30} 288Q{CX - 24} 340 {CX} 344Q{CX + 24} 340 {CX + 30} 288"
        return lines([ch], "#9a9a9a", 2.6) + lines([ch], "#f2f2f2", 1.2) + _m([heart_path(CX, 352, 9)], key="nk")
    if kind == "NecklacePearls":
        beads = []
        for i in range(17):
            t = i / 16
            a = math.pi * t
            x = CX - 34 * math.cos(a)
            y = 290 + 36 * math.sin(a)
            beads.append(circle(x, y, 4.6))
        return _m(beads, key="nk", st=NEUTRAL_SOFT)
    band = smooth(symmetric([(CX, 262), (CX - 22, 260, True), (CX - 23, 274, True), (CX, 277)]))
    return _m([band], key="nk", st=NEUTRAL) + _m([circle(CX, 283, 5)], key="nk")


def _wrist(s, y=600):
    x, r = arm_at(y)
    return (x if s == "L" else mx(x)), r


def bracelet(kind):
    out = []
    for s in "LR":
        x, r = _wrist(s)
        if kind == "BraceletBangle":
            out.append(_m([ellipse(x, 600, r + 4, 5.5)], key="br"))
        elif kind == "BraceletBeads":
            out.append(_m([circle(x + (r + 1) * math.cos(a), 600 + 4 * math.sin(a), 3.6) for a in [math.pi * (0.05 + 0.9 * i / 5) for i in range(6)]], key="br", st=NEUTRAL_SOFT))
        else:
            out.append(_m([f'<rect x="{f(x - r - 3)}" y="588" width="{f(2 * r + 6)}" height="20" rx="5"/>'], [f"M{f(x - r)} 598L{f(x + r)} 598"], key="br"))
    return "".join(out)


def ring(kind):
    out = []
    for s in "LR":
        hx, hy = HAND_L if s == "L" else HAND_R
        x = hx + (4 if s == "L" else -4)
        if kind == "RingBand":
            out.append(_m([f'<rect x="{f(x - 4)}" y="{hy + 17}" width="8" height="4" rx="1.5"/>'], key="rg"))
        elif kind == "RingGem":
            out.append(_m([f'<rect x="{f(x - 4)}" y="{hy + 17}" width="8" height="4" rx="1.5"/>', circle(x, hy + 16, 3.6)], key="rg"))
        else:
            out.append(_m([f'<rect x="{f(x - 4)}" y="{hy + 13}" width="8" height="3.5" rx="1.5"/>', f'<rect x="{f(x - 4)}" y="{hy + 19}" width="8" height="3.5" rx="1.5"/>'], key="rg"))
    return "".join(out)


def anklet(kind):
    out = []
    for s in "LR":
        x, r = leg_at(924)
        x = x if s == "L" else mx(x)
        if kind == "AnkletChain":
            out.append(lines([f"M{f(x - r - 1)} 922Q{f(x)} 934 {f(x + r + 1)} 922"], "#9a9a9a", 3) + lines([f"M{f(x - r - 1)} 922Q{f(x)} 934 {f(x + r + 1)} 922"], "#f2f2f2", 1.4))
        elif kind == "AnkletBeads":
            out.append(_m([circle(x - r + 2 * r * i / 4, 926 + 3 * math.sin(math.pi * i / 4), 3) for i in range(5)], key="ak", st=NEUTRAL_SOFT))
        else:
            out.append(lines([f"M{f(x - r - 1)} 922Q{f(x)} 930 {f(x + r + 1)} 922"], "#9a9a9a", 2))
            out.append(_m([star_pts(x, 934, 6, 2.6)] and [smooth(star_pts(x, 934, 6, 2.6))], key="ak"))
    return "".join(out)


def piercing(kind):
    if kind == "PiercingNose":
        return _m([circle(CX + 7, 215, 2.8)], key="pc")
    if kind == "PiercingBrow":
        return _m([circle(EYE_R[0] + 10, 143, 2.6), circle(EYE_R[0] + 16, 158, 2.6)], key="pc")
    return lines([f"M{CX + 8} 243A5 5 0 1 1 {CX + 16} 246"], "#8f8f8f", 3.2) + lines([f"M{CX + 8} 243A5 5 0 1 1 {CX + 16} 246"], "#f2f2f2", 1.4)


def postiche(kind):
    if kind == "PosticheBun":
        return piece([smooth(ellipse_pts(CX, 58, 44, 34, 14))], HAIR,
                     lines([f"M{CX - 30} 52Q{CX} 30 {CX + 30} 52", f"M{CX - 20} 70Q{CX} 56 {CX + 26} 72"], "#b0b0b0", 2.2), key="po")
    if kind == "PosticheBraid":
        ds = []
        for i in range(9):
            y = 230 + i * 26
            x = CX + 86 - i * 1.5 + (4 if i % 2 else -4)
            ds.append(smooth(ellipse_pts(x, y, 17 - i * 0.6, 16, 10)))
        tail = smooth([(CX + 74, 462), (CX + 86, 458), (CX + 94, 490, True), (CX + 80, 498), (CX + 66, 490, True)])
        return piece(ds + [tail], HAIR, "", key="po") + fills([f'<rect x="{CX + 66}" y="450" width="24" height="9" rx="4"/>'], "#c8c8c8")
    # a side tail over the shoulder
    d = smooth([(CX + 70, 190), (CX + 98, 200), (CX + 112, 280), (CX + 104, 380), (CX + 86, 450, True),
                (CX + 80, 380), (CX + 82, 290), (CX + 68, 230)])
    return piece([d], HAIR, lines([f"M{CX + 92} 230Q{CX + 100} 330 {CX + 90} 420"], "#b0b0b0", 2.2), key="po") + \
        fills([f'<rect x="{CX + 72}" y="196" width="28" height="10" rx="4" transform="rotate(15 {CX + 86} 201)"/>'], "#c8c8c8")


def belt(kind):
    y = 474
    hw = torso_hw(y) + 8
    if kind == "BeltThin":
        ds = [f'<rect x="{f(CX - hw)}" y="{y - 5}" width="{f(2 * hw)}" height="11" rx="3"/>']
        return _m(ds, st=NEUTRAL, key="bt") + _m([f'<rect x="{CX - 9}" y="{y - 8}" width="18" height="17" rx="3"/>'], key="bt")
    if kind == "BeltWide":
        ds = [smooth(symmetric([(CX, y - 18), (CX - torso_hw(y - 18) - 7, y - 18, True), (CX - torso_hw(y + 16) - 7, y + 16, True), (CX, y + 18)]))]
        det = [f"M{CX - 18 + i * 12} {y - 16}L{CX - 18 + i * 12} {y + 16}" for i in range(4)]
        return _m(ds, det, st=NEUTRAL, key="bt", op=0.6)
    links = [ellipse(CX - hw + i * (2 * hw) / 13, y + 2 + 3 * math.sin(math.pi * i / 13), 6, 4) for i in range(14)]
    return _m(links, key="bt") + _m([circle(CX, y + 16, 5)], key="bt")


def acc_head(kind):
    if kind == "AccessoriesHeadHat":
        brim = smooth(ellipse_pts(CX, 100, 150, 30, 18))
        crown = smooth([(CX - 74, 100), (CX - 68, 40), (CX - 30, 22), (CX + 30, 22), (CX + 68, 40), (CX + 74, 100), (CX, 110)])
        band = f'<path d="M{CX - 72} 76Q{CX} 92 {CX + 72} 76L{CX + 73} 94Q{CX} 108 {CX - 73} 94Z" fill="#cfcfcf"/>'
        return piece([brim], NEUTRAL, key="hat") + piece([crown], NEUTRAL, band, key="hat")
    if kind == "AccessoriesHeadTiara":
        d = smooth([(CX - 56, 96), (CX - 44, 76, True), (CX - 30, 88), (CX - 14, 62, True), (CX, 42, True), (CX + 14, 62, True),
                    (CX + 30, 88), (CX + 44, 76, True), (CX + 56, 96), (CX, 90)])
        return _m([d], key="ti", extra=fills([circle(CX, 70, 5)], "#dcdcdc"))
    if kind == "AccessoriesHeadHeadband":
        d = f"M{CX - 86} 170Q{CX - 90} 60 {CX} 56Q{CX + 90} 60 {CX + 86} 170"
        return lines([d], "#8a8a8a", 16) + lines([d], "#f6f6f6", 11)
    if kind == "AccessoriesHeadBeanie":
        d = smooth([(CX - 92, 140, True), (CX - 88, 70), (CX - 50, 26), (CX, 16), (CX + 50, 26), (CX + 88, 70), (CX + 92, 140, True), (CX, 130)])
        cuff = f'<path d="M{CX - 94} 110Q{CX} 96 {CX + 94} 110L{CX + 94} 142Q{CX} 130 {CX - 94} 142Z" fill="#e2e2e2"/>'
        rib = lines([f"M{CX + i * 14} 106L{CX + i * 14} 134" for i in range(-6, 7)], "#c2c2c2", 2)
        return piece([d], NEUTRAL, cuff + rib, key="bn") + piece([circle(CX, 16, 16)], NEUTRAL_SOFT, key="bn")
    # bow on the side of the head
    x, y = CX + 62, 86
    ds = [smooth([(x, y, True), (x - 34, y - 24), (x - 38, y + 10), (x, y + 4, True)]),
          smooth([(x, y, True), (x + 34, y - 30), (x + 40, y + 4), (x, y + 4, True)])]
    return piece(ds, NEUTRAL, key="bow") + piece([circle(x, y + 2, 8)], NEUTRAL, key="bow")


def hand_item(kind):
    # held in the avatar's own left hand: the image's right
    hx, hy = HAND_R
    if kind == "AccessoriesHandLeftFlower":
        stem = lines([f"M{hx - 2} {hy + 24}Q{hx + 10} {hy - 60} {hx + 30} {hy - 120}"], "#9a9a9a", 4)
        petals = [circle(hx + 30 + 12 * math.cos(a), hy - 124 + 12 * math.sin(a), 10) for a in [2 * math.pi * i / 5 for i in range(5)]]
        return stem + piece(petals, NEUTRAL, key="fl") + piece([circle(hx + 30, hy - 124, 7)], NEUTRAL, fills([circle(hx + 30, hy - 124, 7)], "#d0d0d0"), key="fl")
    if kind == "AccessoriesHandLeftIceCream":
        cone = smooth([(hx - 16, hy - 20, True), (hx + 16, hy - 20, True), (hx, hy + 34, True)])
        scoop = smooth(ellipse_pts(hx, hy - 32, 22, 18, 12, bump=0.05, bumps=6))
        wafer = lines([f"M{hx - 10} {hy - 14}L{hx + 6} {hy + 16}", f"M{hx + 10} {hy - 14}L{hx - 6} {hy + 16}"], LN, 1.5)
        return piece([cone], NEUTRAL, wafer, key="ic") + piece([scoop], NEUTRAL_SOFT, key="ic")
    # closed umbrella used as a cane
    shaft = lines([f"M{hx} {hy - 30}L{hx + 4} {hy + 230}"], "#8a8a8a", 6) + lines([f"M{hx} {hy - 30}L{hx + 4} {hy + 230}"], "#ededed", 3)
    hook = lines([f"M{hx} {hy - 10}Q{hx} {hy - 40} {hx - 20} {hy - 34}"], "#8a8a8a", 8) + lines([f"M{hx} {hy - 10}Q{hx} {hy - 40} {hx - 20} {hy - 34}"], "#ededed", 4)
    canopy = smooth([(hx - 2, hy + 40, True), (hx + 16, hy + 120), (hx + 10, hy + 200, True), (hx - 4, hy + 196), (hx - 10, hy + 110)])
    return shaft + piece([canopy], NEUTRAL, lines([f"M{hx + 2} {hy + 50}L{hx + 4} {hy + 196}"], LN, 1.5, 0.7), key="um") + hook


def hand_item_r(kind):
    hx, hy = HAND_L
    if kind == "AccessoriesHandRightBalloon":
        string = lines([f"M{hx} {hy + 10}Q{hx - 30} {hy - 120} {hx - 40} {hy - 250}"], "#9a9a9a", 1.8)
        b = smooth([(hx - 40, hy - 252), (hx - 76, hy - 300), (hx - 70, hy - 350), (hx - 40, hy - 366), (hx - 10, hy - 350), (hx - 4, hy - 300)])
        return string + piece([b], NEUTRAL, fills([ellipse(hx - 56, hy - 330, 7, 12)], "#ffffff"), key="bl")
    if kind == "AccessoriesHandRightWand":
        stick = lines([f"M{hx + 4} {hy + 20}L{hx - 30} {hy - 90}"], "#8a8a8a", 6) + lines([f"M{hx + 4} {hy + 20}L{hx - 30} {hy - 90}"], "#f0f0f0", 3)
        return stick + piece([smooth(star_pts(hx - 34, hy - 106, 24, 11))], NEUTRAL, key="wd")
    stick = lines([f"M{hx} {hy + 10}L{hx} {hy - 70}"], "#8a8a8a", 6) + lines([f"M{hx} {hy + 10}L{hx} {hy - 70}"], "#fafafa", 3)
    swirl = lines([f"M{hx} {hy - 100}m-14 0a14 14 0 1 0 28 0a9 9 0 1 0 -18 0a4 4 0 1 0 8 0"], "#c6c6c6", 3)
    return stick + piece([circle(hx, hy - 100, 26)], NEUTRAL, swirl, key="lp")


def hand_double(kind):
    (lx, ly), (rx, ry) = HAND_L, HAND_R
    if kind == "AccessoriesHandDoubleRope":
        d = f"M{lx} {ly + 20}C{lx - 20} {ly + 420} {rx + 20} {ry + 420} {rx} {ry + 20}"
        handles = [f'<rect x="{x - 5}" y="{ly + 4}" width="10" height="30" rx="4"/>' for x in (lx, rx)]
        return lines([d], "#8a8a8a", 6) + lines([d], "#f2f2f2", 3) + piece(handles, NEUTRAL, key="rp")
    if kind == "AccessoriesHandDoubleGarland":
        pts = []
        out = []
        for i in range(15):
            t = i / 14
            x = lerp(lx, rx, t)
            y = ly + 24 + 150 * math.sin(math.pi * t)
            pts.append((x, y))
        vine = smooth(pts, closed=False)
        flowers = []
        for i, (x, y) in enumerate(pts[1:-1]):
            flowers += [circle(x + 7 * math.cos(a), y + 7 * math.sin(a), 6) for a in [2 * math.pi * k / 5 + i for k in range(5)]]
        return lines([vine], "#9a9a9a", 4) + piece(flowers, NEUTRAL_SOFT, key="gl") + fills([circle(x, y, 3.5) for x, y in pts[1:-1]], "#c8c8c8")
    # a ribbon on a stick in each hand
    out = []
    for s, (x, y) in ((1, HAND_L), (-1, HAND_R)):
        stick_end = (x - 40 * s, y - 130)
        out.append(lines([f"M{x} {y + 16}L{stick_end[0]} {stick_end[1]}"], "#8a8a8a", 5) + lines([f"M{x} {y + 16}L{stick_end[0]} {stick_end[1]}"], "#f0f0f0", 2.5))
        sx, sy = stick_end
        rib = f"M{sx} {sy}C{sx - 80 * s} {sy - 60} {sx - 60 * s} {sy + 120} {sx - 20 * s} {sy + 60}S{sx - 60 * s} {sy + 260} {sx - 10 * s} {sy + 330}"
        out.append(lines([rib], "#9a9a9a", 10) + lines([rib], "#f4f4f4", 6.5))
    return "".join(out)


def acc_body(kind):
    if kind == "AccessoriesBodySash":
        d = poly([(CX - 62, 318), (CX - 34, 306), (CX + 74, 540), (CX + 62, 566), (CX + 40, 560)])
        return piece([d], NEUTRAL, key="sa") + piece([smooth(ellipse_pts(CX + 62, 548, 16, 14, 10, bump=0.15, bumps=5))], NEUTRAL, key="sa")
    if kind == "AccessoriesBodySuspenders":
        ds = [poly([(CX - 40 * s - 6, 310), (CX - 40 * s + 6, 310), (CX - 32 * s + 6, 480), (CX - 32 * s - 6, 480)]) for s in (1, -1)]
        return piece(ds, NEUTRAL, key="su") + fills([circle(CX - 32 * s, 474, 4.5) for s in (1, -1)], "#b8b8b8")
    d = smooth(symmetric([(CX, 380), (CX - 48, 384, True), (CX - 56, 480), (CX - 72, 650, True), (CX - 40, 660), (CX, 662)]))
    bib = lines([f"M{CX - 46} 384L{CX - 36} 296", f"M{CX + 46} 384L{CX + 36} 296"], "#c0c0c0", 4)
    pocket = lines([f"M{CX - 30} 560L{CX + 30} 560L{CX + 28} 600Q{CX} 606 {CX - 28} 600Z"], LN, 1.6, 0.6)
    return bib + piece([d], NEUTRAL_SOFT, pocket + lines([f"M{CX - 60} 480Q{CX} 490 {CX + 60} 480"], LN, 1.6, 0.5), key="ap")


def acc_neck(kind):
    if kind == "AccessoriesNeckScarf":
        wrap = smooth(symmetric([(CX, 254), (CX - 30, 252, True), (CX - 38, 290), (CX - 24, 308, True), (CX, 312)]))
        tail = smooth([(CX + 6, 300), (CX + 30, 304), (CX + 40, 420, True), (CX + 16, 426), (CX + 6, 380)])
        fr = lines([f"M{CX + 18 + i * 5} 424L{CX + 18 + i * 5} 436" for i in range(5)], "#9a9a9a", 2)
        return piece([tail], NEUTRAL, fr, key="sc") + piece([wrap], NEUTRAL, lines([f"M{CX - 30} 272Q{CX} 284 {CX + 30} 272"], LN, 1.6, 0.6), key="sc")
    if kind == "AccessoriesNeckBowtie":
        x, y = CX, 290
        ds = [smooth([(x, y, True), (x - 26, y - 14), (x - 28, y + 14), (x, y, True)]), smooth([(x, y, True), (x + 26, y - 14), (x + 28, y + 14), (x, y, True)])]
        return piece(ds, NEUTRAL, key="bw") + piece([ellipse(x, y, 6, 8)], NEUTRAL, key="bw")
    knot = smooth([(CX - 8, 286), (CX + 8, 286), (CX + 6, 302), (CX - 6, 302)])
    blade = smooth([(CX - 6, 300, True), (CX + 6, 300, True), (CX + 14, 420), (CX, 440, True), (CX - 14, 420)])
    return piece([blade], NEUTRAL, key="ti") + piece([knot], NEUTRAL, key="ti")


def acc_eye(kind):
    out = []
    if kind == "AccessoriesEyeGlasses":
        for cx, cy in (EYE_L, EYE_R):
            out.append(f'<circle cx="{cx}" cy="{cy}" r="27" fill="#ffffff" fill-opacity="0.15"/>')
        rims = [f"M{cx - 27} {cy}a27 27 0 1 0 54 0a27 27 0 1 0 -54 0" for cx, cy in (EYE_L, EYE_R)]
        rims.append(f"M{EYE_L[0] + 27} {EYE_L[1] - 4}Q{CX} {EYE_L[1] - 14} {EYE_R[0] - 27} {EYE_R[1] - 4}")
        return "".join(out) + lines(rims, "#8a8a8a", 6) + lines(rims, "#ececec", 3)
    if kind == "AccessoriesEyeSunglasses":
        lens = [smooth([(cx - 32, cy - 16), (cx + 30, cy - 18), (cx + 28, cy + 14), (cx + 4, cy + 26), (cx - 24, cy + 20)]) if cx < CX else
                smooth([(cx + 32, cy - 16), (cx - 30, cy - 18), (cx - 28, cy + 14), (cx - 4, cy + 26), (cx + 24, cy + 20)]) for cx, cy in (EYE_L, EYE_R)]
        bridge = lines([f"M{EYE_L[0] + 28} {EYE_L[1] - 14}Q{CX} {EYE_L[1] - 20} {EYE_R[0] - 28} {EYE_R[1] - 14}"], "#8a8a8a", 5)
        shine = fills([ellipse(cx - 10, cy - 6, 8, 4) for cx, cy in (EYE_L, EYE_R)], "#ffffff", 0.8)
        return bridge + piece(lens, Style("#bdbdbd", "#7a7a7a", "#a8a8a8", 2.5), shine, key="sg")
    hearts = [heart_path(cx, cy + 2, 27) for cx, cy in (EYE_L, EYE_R)]
    return (lines([f"M{EYE_L[0] + 24} {EYE_L[1] - 8}L{EYE_R[0] - 24} {EYE_R[1] - 8}"], "#8a8a8a", 5) +
            piece(hearts, Style("#e4e4e4", "#7a7a7a", "#cfcfcf", 2.5), fills([ellipse(cx - 8, cy - 6, 6, 3) for cx, cy in (EYE_L, EYE_R)], "#ffffff", 0.9), key="hg"))


def acc_face(kind):
    if kind == "AccessoriesFaceFreckles":
        dots = []
        for s in (1, -1):
            for i, (dx, dy) in enumerate([(-6, 0), (4, -4), (12, 3), (-2, 8), (8, 10), (16, -2)]):
                x = (EYE_L[0] if s == 1 else EYE_R[0]) + (dx - 4) * s
                dots.append(circle(x, 214 + dy, 1.8))
        return fills(dots, "#d8d8d8")
    if kind == "AccessoriesFaceMask":
        d = smooth([(CX, 176), (CX - 30, 160), (CX - 60, 158), (CX - 80, 176, True), (CX - 60, 210), (CX - 30, 212), (CX, 196),
                    (CX + 30, 212), (CX + 60, 210), (CX + 80, 176, True), (CX + 60, 158), (CX + 30, 160)])
        holes = "".join(f'<path d="{eye_hole(cx, cy)}" fill="#000"/>' for cx, cy in (EYE_L, EYE_R))
        mid = uid("mask")
        return (f'<mask id="{mid}"><rect width="{W}" height="{H}" fill="#fff"/>{holes}</mask>'
                f'<g mask="url(#{mid})">' + piece([d], NEUTRAL, key="mk") + "</g>")
    return piece([smooth(star_pts(EYE_R[0] + 20, 226, 11, 5))], NEUTRAL, key="st") + piece([heart_path(EYE_L[0] - 20, 226, 6)], NEUTRAL, key="st")


def eye_hole(cx, cy):
    return f"M{cx - 21} {cy}Q{cx} {cy - 30} {cx + 21} {cy}Q{cx} {cy + 26} {cx - 21} {cy}Z"


def accessory(kind):
    if kind == "AccessoryWings":
        ds = []
        for s in (1, -1):
            ds.append(smooth([(CX - 20 * s, 380), (CX - 110 * s, 250), (CX - 200 * s, 250), (CX - 210 * s, 330), (CX - 140 * s, 420), (CX - 40 * s, 420)]))
            ds.append(smooth([(CX - 20 * s, 430), (CX - 120 * s, 450), (CX - 170 * s, 530), (CX - 120 * s, 580), (CX - 40 * s, 480)]))
        veins = [f"M{CX - 30 * s} 400Q{CX - 120 * s} 320 {CX - 190 * s} 290" for s in (1, -1)] + [f"M{CX - 30 * s} 440Q{CX - 100 * s} 480 {CX - 140 * s} 540" for s in (1, -1)]
        return f'<g opacity="0.9">' + piece(ds, NEUTRAL_SOFT, lines(veins, "#b4b4b4", 2), key="wg") + "</g>"
    if kind == "AccessoryTail":
        d = smooth([(CX + 40, 560), (CX + 120, 600), (CX + 170, 540), (CX + 190, 460), (CX + 210, 450), (CX + 204, 480),
                     (CX + 186, 560), (CX + 130, 630), (CX + 40, 600)])
        return piece([d], NEUTRAL, key="tl")
    d = f"M{CX - 60} 40a60 16 0 1 0 120 0a60 16 0 1 0 -120 0"
    return lines([d], "#a0a0a0", 12) + lines([d], "#fafafa", 7)


def bag(kind):
    if kind == "BagTote":
        strap = f"M{CX - 50} 312Q{CX - 70} 420 {CX - 118} 500"
        body = smooth([(CX - 160, 500, True), (CX - 82, 500, True), (CX - 76, 590, True), (CX - 166, 590, True)])
        return (lines([strap], "#8a8a8a", 10) + lines([strap], "#efefef", 6) +
                piece([body], NEUTRAL, lines([f"M{CX - 160} 520L{CX - 82} 520"], LN, 1.6, 0.6), key="bg"))
    if kind == "BagClutch":
        hx, hy = HAND_R
        body = smooth([(hx - 30, hy - 18, True), (hx + 30, hy - 18, True), (hx + 32, hy + 18, True), (hx - 32, hy + 18, True)])
        flap = smooth([(hx - 30, hy - 18, True), (hx + 30, hy - 18, True), (hx, hy + 4, True)])
        return piece([body], NEUTRAL, "", key="bg") + piece([flap], NEUTRAL_SOFT, fills([circle(hx, hy + 2, 3.5)], "#bdbdbd"), key="bg")
    strap = f"M{CX + 44} 306L{CX - 72} 540"
    body = smooth([(CX - 110, 530, True), (CX - 40, 530, True), (CX - 40, 590), (CX - 75, 600), (CX - 110, 590)])
    return (lines([strap], "#8a8a8a", 9) + lines([strap], "#efefef", 5) +
            piece([body], NEUTRAL, fills([circle(CX - 75, 560, 5)], "#bdbdbd"), key="bg"))


def glove(kind):
    top = {"GloveShort": 596, "GloveLong": 430, "GloveMitten": 600}[kind]
    ds = []
    det = []
    for s in "LR":
        smp = arm_samples(top, 630, extra=2.5, side=s, step=14)
        ds.append(limb_path(smp, cap_top="flat"))
        hp = [(HAND_C[0] + dx * 1.12, HAND_C[1] + dy * 1.06) for dx, dy in
              [(-9, -30), (9, -30), (14, -10), (14, 14), (9, 34), (-1, 38), (-10, 30), (-14, 8), (-13, -14)]]
        if kind == "GloveMitten":
            hp = [(HAND_C[0] + dx, HAND_C[1] + dy) for dx, dy in [(-12, -32), (12, -32), (19, -6), (18, 20), (8, 40), (-6, 40), (-17, 22), (-19, -4)]]
        ds.append(smooth(hp if s == "L" else mirror_pts(hp)))
        x, _ = arm_at(top)
        x = x if s == "L" else mx(x)
        if kind == "GloveMitten":
            det.append(f'<rect x="{f(x - 22)}" y="{top - 6}" width="44" height="20" rx="8"/>')
    cuff = piece(det, NEUTRAL_SOFT, key="gc") if det else ""
    return piece(ds, NEUTRAL, key="gv") + cuff


# --- tattoos ---------------------------------------------------------------

INK = "#e2e2e2"


def motif(kind, x, y, s):
    if kind == "Heart":
        return f'<path d="{heart_path(x, y, s)}" fill="none" stroke="{INK}" stroke-width="{f(max(1.4, s * 0.22))}"/>'
    if kind == "Star":
        return f'<path d="{smooth(star_pts(x, y, s, s * 0.45))}" fill="{INK}"/>'
    if kind == "Flower":
        petals = "".join(f'<ellipse cx="{f(x + s * 0.55 * math.cos(a))}" cy="{f(y + s * 0.55 * math.sin(a))}" rx="{f(s * 0.45)}" ry="{f(s * 0.3)}" '
                         f'transform="rotate({math.degrees(a):.0f} {f(x + s * 0.55 * math.cos(a))} {f(y + s * 0.55 * math.sin(a))})"/>'
                         for a in [2 * math.pi * i / 5 for i in range(5)])
        return f'<g fill="none" stroke="{INK}" stroke-width="{f(max(1.2, s * 0.14))}">{petals}</g>' + f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(s * 0.2)}" fill="{INK}"/>'
    if kind == "Butterfly":
        w = "".join(f'<ellipse cx="{f(x + d * s * 0.45)}" cy="{f(y - s * 0.25)}" rx="{f(s * 0.42)}" ry="{f(s * 0.35)}"/>'
                    f'<ellipse cx="{f(x + d * s * 0.35)}" cy="{f(y + s * 0.35)}" rx="{f(s * 0.3)}" ry="{f(s * 0.25)}"/>' for d in (1, -1))
        return f'<g fill="{INK}" fill-opacity="0.85">{w}</g><path d="M{f(x)} {f(y - s * 0.5)}L{f(x)} {f(y + s * 0.6)}" stroke="#ffffff" stroke-width="{f(s * 0.12)}"/>'
    if kind == "Moon":
        return (f'<path d="M{f(x)} {f(y - s)}A{f(s)} {f(s)} 0 1 0 {f(x)} {f(y + s)}'
                f'A{f(s * 1.3)} {f(s * 1.3)} 0 0 1 {f(x)} {f(y - s)}Z" fill="{INK}"/>')
    raise KeyError(kind)


TATTOO_SPOTS = {
    "TattooUpArm": (mx(arm_at(405)[0]), 405, 12, ["Heart", "Star", "Flower"]),
    "TattooLowArm": (arm_at(540)[0], 540, 10, ["Butterfly", "Moon", "Heart"]),
    "TattooBody": (CX + 36, 545, 13, ["Flower", "Butterfly", "Star"]),
    "TattooNeck": (CX + 10, 268, 7, ["Star", "Heart", "Moon"]),
    "TattooHead": (EYE_R[0] + 24, 214, 6, ["Star", "Heart", "Moon"]),
    "TattooUpLeg": (leg_at(660)[0] - 6, 660, 16, ["Flower", "Butterfly", "Heart"]),
    "TattooLowLeg": (mx(leg_at(840)[0]) + 4, 840, 12, ["Moon", "Star", "Flower"]),
    "TattooAnkle": (leg_at(918)[0] - 7, 918, 6, ["Star", "Heart", "Flower"]),
}


def tattoo(part, kind):
    x, y, s, _ = TATTOO_SPOTS[part]
    return f'<g opacity="0.9">{motif(kind, x, y, s)}</g>'


# --- backgrounds -------------------------------------------------------------

def background(name):
    if name == "0default":
        g = uid("bg")
        dots = "".join(circle(40 + (i % 6) * 88 + (44 if (i // 6) % 2 else 0), 40 + (i // 6) * 80, 6) for i in range(6 * 10))
        return (f'<linearGradient id="{g}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fbeff6"/><stop offset="1" stop-color="#e7e3fb"/></linearGradient>'
                f'<rect width="{W}" height="{H}" fill="url(#{g})"/>' + f'<g fill="#ffffff" fill-opacity="0.55">{dots}</g>'
                f'<ellipse cx="{CX}" cy="1000" rx="170" ry="22" fill="#cdbfe3" fill-opacity="0.6"/>')
    if name == "1garden":
        g = uid("bg")
        flowers = "".join(f'<g fill="{c}">' + "".join(circle(x + 7 * math.cos(a), y + 7 * math.sin(a), 6) for a in [2 * math.pi * k / 5 for k in range(5)]) + f'</g><circle cx="{x}" cy="{y}" r="4" fill="#ffe27a"/>'
                          for x, y, c in [(40, 900, "#ff9fb8"), (110, 960, "#ffffff"), (470, 910, "#c9a8ff"), (400, 985, "#ff9fb8"), (70, 1000, "#c9a8ff"), (490, 1005, "#ffffff")])
        return (f'<linearGradient id="{g}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#bfe6ff"/><stop offset="0.7" stop-color="#e9f7ff"/></linearGradient>'
                f'<rect width="{W}" height="{H}" fill="url(#{g})"/>'
                f'<g fill="#ffffff">{ellipse(100, 140, 60, 24)}{ellipse(140, 124, 40, 26)}{ellipse(400, 220, 70, 22)}{ellipse(370, 206, 36, 22)}</g>'
                f'<path d="M0 700Q128 640 256 690T512 670V1024H0Z" fill="#a8dca0"/>'
                f'<path d="M0 780Q160 740 300 790T512 770V1024H0Z" fill="#8fcf88"/>'
                f'<g fill="#7bbf74">{ellipse(60, 690, 70, 50)}{ellipse(470, 680, 60, 46)}</g>' + flowers)
    if name == "2room":
        stripes = "".join(f'<rect x="{x}" y="0" width="32" height="760" fill="#ffffff" fill-opacity="0.35"/>' for x in range(0, W, 64))
        return (f'<rect width="{W}" height="{H}" fill="#f6e2d6"/>' + stripes +
                f'<rect x="310" y="140" width="170" height="220" rx="8" fill="#ffffff" stroke="#d9bba8" stroke-width="8"/>'
                f'<rect x="318" y="148" width="154" height="204" fill="#cfeaff"/><path d="M395 148V352M318 250H472" stroke="#d9bba8" stroke-width="6"/>'
                f'<path d="M300 130H490" stroke="#c59a86" stroke-width="8" stroke-linecap="round"/>'
                f'<path d="M306 134Q300 260 330 380L300 380Z" fill="#f7b6c6"/><path d="M484 134Q490 260 460 380L490 380Z" fill="#f7b6c6"/>'
                f'<rect x="0" y="760" width="{W}" height="264" fill="#d8b08c"/>'
                + "".join(f'<path d="M0 {y}H{W}" stroke="#c69c78" stroke-width="3"/>' for y in range(800, 1024, 48)) +
                f'<rect x="0" y="752" width="{W}" height="14" fill="#ffffff"/>'
                f'<ellipse cx="{CX}" cy="990" rx="190" ry="36" fill="#f3c4d4"/>'
                f'<g><rect x="40" y="520" width="90" height="240" rx="6" fill="#e9cdb8"/><rect x="50" y="540" width="70" height="60" fill="#f5e4d6"/>'
                f'<rect x="50" y="620" width="70" height="60" fill="#f5e4d6"/><circle cx="85" cy="500" r="22" fill="#9fd39a"/><rect x="72" y="505" width="26" height="20" fill="#d98b6a"/></g>')
    g = uid("bg")
    return (f'<linearGradient id="{g}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fd3ff"/><stop offset="0.62" stop-color="#d9f2ff"/></linearGradient>'
            f'<rect width="{W}" height="{H}" fill="url(#{g})"/>'
            f'<circle cx="420" cy="120" r="46" fill="#fff3a8"/>'
            f'<rect x="0" y="600" width="{W}" height="120" fill="#5fb8e6"/>'
            f'<path d="M0 640Q64 630 128 640T256 640T384 640T512 640" stroke="#ffffff" stroke-width="4" fill="none" stroke-opacity="0.7"/>'
            f'<path d="M0 700Q128 680 256 700T512 690V1024H0Z" fill="#f6e2b4"/>'
            f'<g fill="#ecd29a">{ellipse(90, 880, 30, 6)}{ellipse(420, 940, 40, 7)}{ellipse(300, 780, 24, 5)}</g>'
            f'<g transform="translate(60 740)"><path d="M0 0L14 -4L8 14Z" fill="#ff9fb8"/></g>'
            f'<path d="M40 720L46 500" stroke="#a0785a" stroke-width="10"/><g fill="#5cb86a"><ellipse cx="46" cy="500" rx="60" ry="14" transform="rotate(-20 46 500)"/>'
            f'<ellipse cx="46" cy="500" rx="60" ry="14" transform="rotate(25 46 500)"/><ellipse cx="46" cy="496" rx="50" ry="12" transform="rotate(80 46 496)"/></g>')
