"""The avatar's bodies, faces (eyes, lashes, make-up) and hair styles."""
import math
from geom import *  # noqa: F401,F403
from style import Style, piece, lines, fills, HAIR, uid

SKINS = {
    "Woman1": dict(style=Style("#fde4d2", "#b57e66", "#f1c6ad", 3.0), brow="#6a4632", lip="#d98a86", cheek="#f4a7a0"),
    "Woman2": dict(style=Style("#e8b68e", "#95603f", "#d39a71", 3.0), brow="#3d2619", lip="#b86a5c", cheek="#e08f78"),
    "Woman3": dict(style=Style("#9c6743", "#55321f", "#835232", 3.0), brow="#24150e", lip="#7c4232", cheek="#b0664c"),
}


def head_pts():
    cx, cy = HEAD_C
    half = [
        (cx, cy - 94), (cx - 44, cy - 88), (cx - 68, cy - 60), (cx - 75, cy - 18),
        (cx - 72, cy + 26), (cx - 58, cy + 60), (cx - 32, cy + 82), (cx, cy + 90),
    ]
    return symmetric(half)


def torso_pts():
    half = [(CX, 226), (CX - 20, 228, True), (CX - 21, 262)]
    for y, hw in TORSO:
        half.append((CX - hw, y))
    half.append((CX - 40, 612))
    half.append((CX, 618))
    return symmetric(half)


def hand_pts(side="L"):
    x, y = HAND_C
    pts = [(x - 9, y - 30), (x + 9, y - 30), (x + 14, y - 10), (x + 14, y + 14),
           (x + 9, y + 34), (x - 1, y + 38), (x - 10, y + 30), (x - 14, y + 8), (x - 13, y - 14)]
    return pts if side == "L" else mirror_pts(pts)


def foot_pts(side="L"):
    pts = [(228, 932), (247, 932), (251, 955), (250, 978), (244, 990), (232, 992),
           (222, 988), (219, 972), (222, 950)]
    return pts if side == "L" else mirror_pts(pts)


def ear_pts(side="L"):
    x, y = EAR_L
    pts = [(x + 6, y - 20), (x - 4, y - 22), (x - 10, y - 8), (x - 8, y + 10), (x + 2, y + 20), (x + 9, y + 10)]
    return pts if side == "L" else mirror_pts(pts)


def body_shapes():
    ds = [smooth(torso_pts())]
    for s in "LR":
        ds.append(limb_path(leg_samples(560, 940, side=s)))
        ds.append(smooth(foot_pts(s)))
        ds.append(limb_path(arm_samples(318, 622, side=s)))
        ds.append(smooth(hand_pts(s)))
    return ds


def head_shapes():
    return [smooth(ear_pts("L")), smooth(ear_pts("R")), smooth(head_pts())]


def body(name):
    sk = SKINS[name]
    st = sk["style"]
    ln = st.line
    det = []
    # chin shadow on the neck, soft shapes on knees, collarbones, navel
    det.append(fills([smooth([(CX - 23, 250), (CX + 23, 250), (CX + 22, 270), (CX, 280), (CX - 22, 270)])], st.shade))
    d = []
    for s in (1, -1):
        d.append(smooth([(CX - 14 * s, 306), (CX - 32 * s, 304), (CX - 46 * s, 309)], closed=False))
        kx, _ = leg_at(770)
        kx = kx if s == 1 else mx(kx)
        d.append(smooth([(kx - 8, 772), (kx, 777), (kx + 8, 772)], closed=False))
        hx, hy = HAND_C
        hx = hx if s == 1 else mx(hx)
        for dx in (-4, 3):
            d.append(f"M{f(hx + dx)} {f(hy + 16)}L{f(hx + dx + (0.5 if s == 1 else -0.5))} {f(hy + 30)}")
        ex, ey = EAR_L
        ex = ex if s == 1 else mx(ex)
        d.append(smooth([(ex + 3 * s, ey - 10), (ex - 3 * s, ey - 2), (ex + 2 * s, ey + 10)], closed=False))
        # toes line
        fx = 236 if s == 1 else mx(236)
        d.append(f"M{f(fx - 6)} {f(982)}L{f(fx + 6)} {f(982)}")
    det.append(lines(d, ln, 2.0, 0.55))
    det.append(fills([ellipse(CX, 500, 2.5, 4)], ln, 0.5))
    # cheeks
    det.append(fills([ellipse(EYE_L[0] - 10, 222, 16, 9), ellipse(EYE_R[0] + 10, 222, 16, 9)], sk["cheek"], 0.35))
    body_svg = piece(body_shapes(), st, "".join(det[0:3]), key="body")
    body_svg += piece(head_shapes(), st, "".join(det[1:2] + det[3:]), key="head")
    # face: brows, nose, mouth
    face = []
    for s in (1, -1):
        ex = EYE_L[0] if s == 1 else EYE_R[0]
        face.append(smooth([(ex - 17 * s, 156), (ex - 3 * s, 149), (ex + 15 * s, 153)], closed=False))
    face_svg = lines(face, sk["brow"], 5.0)
    nose = lines([smooth([(CX - 3, 205), (CX - 6, 216), (CX + 1, 219)], closed=False)], ln, 2.4, 0.8)
    mouth = lines([smooth([(CX - 13, 236), (CX, 242), (CX + 13, 236)], closed=False)], sk["lip"], 3.2)
    return body_svg + face_svg + nose + mouth


# --- eyes -------------------------------------------------------------------

EYE_STYLES = {
    "Shine": dict(iris="#7a4b2c", iris2="#b07a4a", r=13, shine="dot"),
    "EyeBlue": dict(iris="#3a6ea8", iris2="#7fb2e0", r=13, shine="dot"),
    "EyeGreen": dict(iris="#3d7a48", iris2="#86c08a", r=13, shine="dot"),
    "EyeHazel": dict(iris="#7c6a2e", iris2="#c2a85a", r=12, shine="dot"),
    "EyeDoll": dict(iris="#3a2a3c", iris2="#8a6aa0", r=16, shine="big"),
    "EyeStar": dict(iris="#6a4aa8", iris2="#b49ae8", r=14, shine="star"),
}


def eye_outline(cx, cy, s):
    rx, ry = EYE_RX, EYE_RY
    return smooth([(cx - rx * s, cy + 2), (cx - rx * 0.6 * s, cy - ry * 0.85), (cx + rx * 0.3 * s, cy - ry),
                   (cx + rx * s, cy - ry * 0.35), (cx + rx * 0.9 * s, cy + ry * 0.55), (cx, cy + ry * 0.85),
                   (cx - rx * 0.75 * s, cy + ry * 0.55)])


def eyes(name):
    e = EYE_STYLES[name]
    out = []
    for s, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        cid = uid("eye")
        d = eye_outline(cx, cy, s)
        out.append(f'<clipPath id="{cid}"><path d="{d}"/></clipPath>')
        out.append(f'<path d="{d}" fill="#ffffff"/>')
        gid = uid("irg")
        out.append(f'<radialGradient id="{gid}" cx="0.5" cy="0.7" r="0.6"><stop offset="0" stop-color="{e["iris2"]}"/>'
                   f'<stop offset="1" stop-color="{e["iris"]}"/></radialGradient>')
        ix, iy = cx + 1 * s, cy + 3
        r = e["r"]
        g = [f'<g clip-path="url(#{cid})">',
             f'<ellipse cx="{f(ix)}" cy="{f(iy)}" rx="{f(r)}" ry="{f(r * 1.12)}" fill="url(#{gid})" stroke="{e["iris"]}" stroke-width="1.5"/>',
             f'<ellipse cx="{f(ix)}" cy="{f(iy + 1)}" rx="{f(r * 0.45)}" ry="{f(r * 0.52)}" fill="#1d1418"/>',
             f'<path d="M{f(cx - 25)} {f(cy - 30)}H{f(cx + 25)}V{f(cy - 14)}C{f(cx + 10)} {f(cy - 20)} {f(cx - 10)} {f(cy - 20)} {f(cx - 25)} {f(cy - 14)}Z" fill="#000" fill-opacity="0.10"/>']
        if e["shine"] == "star":
            g.append(fills([smooth(star_pts(ix - 5, iy - 5, 6.5, 2.6, 4, rot=-90))], "#ffffff"))
            g.append(fills([ellipse(ix + 5, iy + 6, 2.2, 2.2)], "#ffffff"))
        elif e["shine"] == "big":
            g.append(fills([ellipse(ix - 5, iy - 6, 5.5, 6.5), ellipse(ix + 6, iy + 7, 2.8, 2.8)], "#ffffff"))
        else:
            g.append(fills([ellipse(ix - 5, iy - 5, 4.2, 4.8), ellipse(ix + 5, iy + 6, 2, 2)], "#ffffff"))
        g.append("</g>")
        out += g
        # outline and the dark upper lid line
        out.append(f'<path d="{d}" fill="none" stroke="#6b4a44" stroke-width="1.6" stroke-opacity="0.6"/>')
        rx, ry = EYE_RX, EYE_RY
        lid = smooth([(cx - (rx + 2) * s, cy + 3), (cx - rx * 0.6 * s, cy - ry * 0.87), (cx + rx * 0.3 * s, cy - ry - 1),
                      (cx + (rx + 3) * s, cy - ry * 0.3)], closed=False)
        out.append(lines([lid], "#2b1c1c", 4.2))
    return "".join(out)


def lash_up(kind):
    out = []
    for s, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        rx, ry = EYE_RX, EYE_RY
        d = []
        if kind == "Natural":
            tips = [((cx + rx * 0.3 * s, cy - ry - 1), (cx + rx * 0.45 * s, cy - ry - 9)),
                    ((cx + rx * 0.8 * s, cy - ry * 0.7), (cx + rx * 1.15 * s, cy - ry * 0.95 - 4)),
                    ((cx + (rx + 2) * s, cy - ry * 0.35), (cx + (rx + 10) * s, cy - ry * 0.45))]
            for a, b in tips:
                d.append(f"M{f(a[0])} {f(a[1])}Q{f(b[0] - 2 * s)} {f((a[1] + b[1]) / 2)} {f(b[0])} {f(b[1])}")
            out.append(lines(d, "#e6e6e6", 2.6))
        elif kind == "Long":
            for i in range(6):
                t = i / 5
                a = math.radians(200 - 150 * t) if s == 1 else math.radians(-20 + 150 * t)
                x0 = cx + (rx + 1) * math.cos(a)
                y0 = cy + 2 - (ry + 1) * abs(math.sin(a)) * 1.0
                L = 7 + 7 * t
                x1 = x0 + L * math.cos(a) * 0.6 + 4 * s * t
                y1 = y0 - L
                d.append(f"M{f(x0)} {f(y0)}Q{f(x0 + 1 * s)} {f(y1 + 3)} {f(x1)} {f(y1)}")
            out.append(lines(d, "#e6e6e6", 2.4))
        else:  # Wing: a flick at the outer corner, drawn as a filled shape
            w = smooth([(cx + rx * 0.2 * s, cy - ry - 3), (cx + (rx + 3) * s, cy - ry * 0.45),
                        (cx + (rx + 16) * s, cy - ry * 0.95, True), (cx + (rx + 2) * s, cy - ry * 0.1),
                        (cx + rx * 0.4 * s, cy - ry - 0.5)])
            out.append(f'<path d="{w}" fill="#e6e6e6" stroke="#bdbdbd" stroke-width="1"/>')
    return "".join(out)


def lash_down(kind):
    out = []
    for s, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        rx, ry = EYE_RX, EYE_RY
        d = []
        n = {"Natural": 3, "Doll": 5, "Fine": 7}[kind]
        L = {"Natural": 5, "Doll": 8, "Fine": 4}[kind]
        for i in range(n):
            t = (i + 0.5) / n
            x0 = cx + s * (-rx * 0.6 + rx * 1.4 * t)
            y0 = cy + ry * (0.85 - 0.3 * (2 * t - 1) ** 2 - 0.25 * t) + 1
            d.append(f"M{f(x0)} {f(y0)}L{f(x0 + 1.5 * s)} {f(y0 + L)}")
        out.append(lines(d, "#e6e6e6", 2.0 if kind != "Doll" else 2.4))
        if kind == "Doll":
            out.append(lines([smooth([(cx - rx * 0.6 * s, cy + ry * 0.6), (cx, cy + ry * 0.9), (cx + rx * 0.85 * s, cy + ry * 0.5)], closed=False)], "#e6e6e6", 1.6))
    return "".join(out)


def eyeshadow(kind):
    out = []
    gid = uid("esg")
    out.append(f'<radialGradient id="{gid}"><stop offset="0.3" stop-color="#f2f2f2" stop-opacity="0.75"/>'
               f'<stop offset="1" stop-color="#f2f2f2" stop-opacity="0"/></radialGradient>')
    for s, (cx, cy) in ((-1, EYE_L), (1, EYE_R)):
        if kind == "Soft":
            out.append(f'<ellipse cx="{f(cx + 2 * s)}" cy="{f(cy - 17)}" rx="27" ry="15" fill="url(#{gid})"/>')
        elif kind == "Smoky":
            out.append(f'<ellipse cx="{f(cx + 2 * s)}" cy="{f(cy - 10)}" rx="31" ry="22" fill="url(#{gid})"/>')
            out.append(f'<ellipse cx="{f(cx + 4 * s)}" cy="{f(cy - 16)}" rx="24" ry="12" fill="url(#{gid})"/>')
        else:
            d = smooth([(cx - 20 * s, cy - 2), (cx - 10 * s, cy - 26), (cx + 14 * s, cy - 28),
                        (cx + 34 * s, cy - 26, True), (cx + 20 * s, cy - 14), (cx + 4 * s, cy - 21)])
            out.append(f'<path d="{d}" fill="#f2f2f2" fill-opacity="0.7"/>')
    return "".join(out)


def blusher(kind):
    out = []
    gid = uid("blg")
    out.append(f'<radialGradient id="{gid}"><stop offset="0" stop-color="#f4f4f4" stop-opacity="0.8"/>'
               f'<stop offset="1" stop-color="#f4f4f4" stop-opacity="0"/></radialGradient>')
    for s, (cx, cy) in ((1, EYE_L), (-1, EYE_R)):
        x = cx - 10 * s
        if kind == "Round":
            out.append(f'<ellipse cx="{f(x)}" cy="224" rx="20" ry="14" fill="url(#{gid})"/>')
        elif kind == "Sweep":
            out.append(f'<ellipse cx="{f(x - 6 * s)}" cy="216" rx="26" ry="10" fill="url(#{gid})" transform="rotate({-20 * s} {f(x)} 216)"/>')
        else:
            out.append(f'<path d="{heart_path(x, 222, 9)}" fill="#f4f4f4" fill-opacity="0.75"/>')
    return "".join(out)


def lips(kind):
    x, y = MOUTH
    if kind == "Gloss":
        up = smooth([(x - 16, y), (x - 7, y - 6), (x, y - 3), (x + 7, y - 6), (x + 16, y, True), (x, y + 2)])
        lo = smooth([(x - 16, y, True), (x, y + 2), (x + 16, y, True), (x + 6, y + 10), (x - 6, y + 10)])
        return (f'<path d="{up}" fill="#f0f0f0" stroke="#b0b0b0" stroke-width="1.2"/>'
                f'<path d="{lo}" fill="#f6f6f6" stroke="#b0b0b0" stroke-width="1.2"/>'
                f'<ellipse cx="{x + 4}" cy="{y + 6}" rx="5" ry="2" fill="#ffffff"/>')
    if kind == "Matte":
        d = smooth([(x - 14, y - 1, True), (x - 6, y - 5), (x, y - 3), (x + 6, y - 5), (x + 14, y - 1, True),
                    (x + 6, y + 8), (x - 6, y + 8)])
        return (f'<path d="{d}" fill="#e8e8e8" stroke="#a8a8a8" stroke-width="1.2"/>'
                + lines([f"M{x - 13} {y}Q{x} {y + 4} {x + 13} {y}"], "#a0a0a0", 1.4))
    d = heart_path(x, y + 1, 9)
    return (f'<path d="{d}" fill="#eeeeee" stroke="#a8a8a8" stroke-width="1.2"/>'
            + lines([f"M{x - 8} {y + 1}Q{x} {y + 4} {x + 8} {y + 1}"], "#a0a0a0", 1.2))


def nails(kind):
    out = []
    for s in "LR":
        hx, hy = HAND_C
        if s == "R":
            hx = mx(hx)
        ys = hy + 32
        for dx in (-7, 0, 7):
            x = hx + dx
            if kind == "nail":
                out.append(ellipse(x, ys + 2 - abs(dx) * 0.5, 2.6, 3.4))
            elif kind == "NailLong":
                out.append(f'<path d="M{f(x - 2.8)} {f(ys - abs(dx) * 0.5)}L{f(x + 2.8)} {f(ys - abs(dx) * 0.5)}L{f(x + 2.4)} {f(ys + 8)}Q{f(x)} {f(ys + 10)} {f(x - 2.4)} {f(ys + 8)}Z"/>')
            else:
                out.append(f'<path d="M{f(x - 3)} {f(ys - abs(dx) * 0.5)}L{f(x + 3)} {f(ys - abs(dx) * 0.5)}L{f(x)} {f(ys + 10)}Z"/>')
    return f'<g fill="#f2f2f2" stroke="#9a9a9a" stroke-width="1.1">' + "".join(out) + "</g>"


# --- hair -------------------------------------------------------------------

def _cap_outer(vol, crown=0.0, bump=0.0, bumps=0, bottom=230.0):
    """Outer boundary of the hair around the top of the head: from the left at
    y=bottom, over the crown, to the right at y=bottom."""
    cx, cy = HEAD_C
    pts = []
    n = 15
    for i in range(n + 1):
        a = math.pi * (1.0 - i / n)  # pi (left) .. 0 (right)
        k = 1 + (bump * abs(math.sin(bumps * a)) if bumps else 0)
        rx = (78 + vol) * k
        ry = (96 + vol * 0.8 + crown) * k
        pts.append((cx + rx * math.cos(a), cy - 10 - ry * math.sin(a)))
    left = (cx - 78 - vol, bottom)
    right = (cx + 78 + vol, bottom)
    return [left] + pts[1:-1] + [right]


def _fringe(kind):
    """Inner edge of the front hair over the forehead, right to left."""
    cx = CX
    if kind == "straight":
        pts = [(cx + 72, 200), (cx + 66, 146)]
        for i in range(9):
            x = cx + 60 - i * 15
            y = 140 if i % 2 == 0 else 134
            pts.append((x, y))
        pts += [(cx - 66, 146), (cx - 72, 200)]
        return pts
    if kind == "side":
        return [(cx + 74, 205), (cx + 70, 150), (cx + 46, 112), (cx + 10, 104), (cx - 30, 128),
                (cx - 56, 150), (cx - 70, 172), (cx - 74, 205)]
    if kind == "middle":
        return [(cx + 74, 205), (cx + 66, 140), (cx + 34, 104), (cx + 2, 92, True), (cx - 2, 92, True),
                (cx - 34, 104), (cx - 66, 140), (cx - 74, 205)]
    if kind == "curly":
        pts = [(cx + 72, 200), (cx + 66, 150)]
        for i in range(7):
            x = cx + 54 - i * 18
            pts.append((x, 128 if i % 2 == 0 else 120))
        pts += [(cx - 66, 150), (cx - 72, 200)]
        return pts
    # pulled back: a high hairline
    return [(cx + 76, 196), (cx + 70, 132), (cx + 40, 96), (cx, 90), (cx - 40, 96), (cx - 70, 132), (cx - 76, 196)]


def hair_front_shape(h):
    vol = h["vol"]
    outer = _cap_outer(vol, h.get("crown", 0), h.get("bump", 0), h.get("bumps", 0), 236)
    inner = _fringe(h["fringe"])
    lock = h.get("lock")
    if not lock:
        return smooth(outer + inner)
    ly, wl = lock, h.get("lockw", 22)
    left = [(CX - 72, 205), (CX - 66, 262), (CX - 80 + wl, ly - 28), (CX - 84 + wl * 0.5, ly, True),
            (CX - 92 - vol * 0.5, ly - 24), (CX - 88 - vol, 290)]
    right = [(mx(p[0]), p[1]) + tuple(p[2:]) for p in reversed(left)]
    return smooth(left + outer[1:-1] + right + inner[1:-1])


def hair_back_shape(h):
    b = h.get("back")
    if not b:
        return None
    cx, cy = HEAD_C
    vol = h["vol"]
    L, w = b["len"], b["w"]
    wave = b.get("wave", 0)
    half = [(cx, cy - 100 - vol * 0.8)]
    half.append((cx - 60 - vol * 0.8, cy - 80))
    half.append((cx - 80 - vol, cy - 10))
    ys = frange(cy + 40, L - 20, 40)
    for i, y in enumerate(ys):
        t = (y - cy) / max(1, (L - cy))
        ww = lerp(80 + vol, w, min(1, t * 1.4))
        off = wave * (1 if i % 2 else -1)
        half.append((cx - ww + off, y))
    end = b.get("end", "round")
    if end == "v":
        half += [(cx - w * 0.7, L), (cx, L + 20, True)]
    elif end == "straight":
        half += [(cx - w, L, True), (cx - w * 0.5, L + 4), (cx, L + 2)]
    elif end == "curl":
        half += [(cx - w - 4, L - 4), (cx - w * 0.7, L + 8), (cx - w * 0.35, L), (cx, L + 6)]
    else:
        half += [(cx - w * 0.8, L), (cx, L + 8)]
    return smooth(symmetric(half))


def hair_strands(h, back=False):
    """A few strand lines so the hair reads as hair."""
    d = []
    cx = CX
    if back:
        b = h.get("back")
        if not b:
            return ""
        L = b["len"]
        for s in (1, -1):
            for k in (0.55, 0.8):
                x0 = cx - s * (80 + h["vol"]) * k
                d.append(smooth([(x0, 260), (x0 - s * 6, (260 + L) / 2), (x0 - s * 2, L - 30)], closed=False))
        return lines(d, "#b6b6b6", 2.2)
    if h["fringe"] in ("straight", "curly"):
        for i in range(5):
            x = cx - 48 + i * 24
            d.append(f"M{f(x + 4)} 90Q{f(x)} 115 {f(x - 2)} 134")
    elif h["fringe"] == "side":
        for k in range(4):
            d.append(smooth([(cx + 20 - k * 20, 82 + k * 4), (cx - 10 - k * 16, 112 + k * 6), (cx - 46 - k * 8, 150 + k * 6)], closed=False))
    elif h["fringe"] == "middle":
        for s in (1, -1):
            for k in range(3):
                d.append(smooth([(cx + s * (6 + k * 6), 84), (cx + s * (30 + k * 14), 108 + k * 6), (cx + s * (60 + k * 6), 150 + k * 14)], closed=False))
    else:
        for s in (1, -1):
            for k in range(3):
                d.append(smooth([(cx + s * (10 + k * 16), 92), (cx + s * (36 + k * 14), 96 - k * 4), (cx + s * (56 + k * 10), 120)], closed=False))
    if h.get("lock"):
        for s in (1, -1):
            x = cx - s * 88
            d.append(smooth([(x, 220), (x - s * 3, (220 + h["lock"]) / 2), (x + s * 2, h["lock"] - 24)], closed=False))
    return lines(d, "#b0b0b0", 2.2)


HAIRS = {
    # tint is the default colour; Hair1..3 go with Woman1..3
    "Hair1": dict(vol=10, fringe="side", lock=420, lockw=24, back=dict(len=600, w=96), tint="#8A5A3CFF"),
    "Hair2": dict(vol=14, fringe="middle", lock=360, lockw=26, back=dict(len=420, w=104, wave=7, end="curl"), tint="#3E2A20FF"),
    "Hair3": dict(vol=34, fringe="curly", bump=0.06, bumps=7, back=dict(len=330, w=130, wave=10, end="curl"), tint="#2E211BFF"),
    "Hair4": dict(vol=12, fringe="straight", back=dict(len=282, w=104, end="straight"), tint="#E7BE6EFF"),
    "Hair5": dict(vol=6, fringe="back", ponytail=True, tint="#B4552EFF"),
    "Hair6": dict(vol=8, fringe="side", back=dict(len=250, w=92, end="v"), tint="#E38FB4FF"),
    "Hair7": dict(vol=8, fringe="straight", buns=True, lock=300, lockw=14, tint="#5B4A8CFF"),
    "Hair8": dict(vol=16, fringe="middle", lock=460, lockw=28, back=dict(len=700, w=108, wave=9, end="v"), tint="#F2E6D0FF"),
}


def hair(name):
    h = HAIRS[name]
    front = [hair_front_shape(h)]
    detail = hair_strands(h)
    if h.get("buns"):
        for s in (1, -1):
            front.append(smooth(ellipse_pts(CX - s * 70, 74, 34, 32, 12)))
        detail += lines([f"M{f(CX - s * 70 - 18)} {f(62)}Q{f(CX - s * 70)} 52 {f(CX - s * 70 + 18)} 64" for s in (1, -1)], "#b0b0b0", 2.2)
    front_svg = piece(front, HAIR, detail, key="hairf")
    back_svg = ""
    bs = hair_back_shape(h)
    if h.get("ponytail"):
        # a high tail behind the head, seen falling behind the neck
        bs = smooth([(CX, 60), (CX + 40, 70), (CX + 70, 180), (CX + 56, 330), (CX + 20, 420), (CX, 440, True),
                     (CX - 20, 420), (CX - 56, 330), (CX - 70, 180), (CX - 40, 70)])
    if bs:
        strands = hair_strands(h, back=True)
        if h.get("ponytail"):
            strands = lines([smooth([(CX + k, 120), (CX + k * 1.4, 300), (CX + k * 0.4, 420)], closed=False) for k in (-30, 0, 30)], "#b6b6b6", 2.2)
        back_svg = piece([bs], HAIR, strands, key="hairb")
    if h.get("ponytail"):
        front_svg += piece([smooth(ellipse_pts(CX, 66, 16, 10, 10))], HAIR, key="tie")
    return front_svg, back_svg
