"""Small 2-D helpers for the avatar art generator: smooth paths, tapered limbs,
mirroring and the figure's landmark measurements.

Everything is in canvas pixels of the 512x1024 avatar canvas; the figure is
symmetric about x = CX, so most shapes are described for the image's left half
and mirrored.
"""
import math

W, H = 512, 1024
CX = 256.0


def f(v):
    """Compact number formatting for path data."""
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def P(x, y, corner=False):
    return (float(x), float(y), corner)


def _pt(p):
    if len(p) == 2:
        return (float(p[0]), float(p[1]), False)
    return (float(p[0]), float(p[1]), bool(p[2]))


def smooth(points, closed=True, k=1.0):
    """Catmull-Rom spline through the points as cubic Beziers.
    A point given as (x, y, True) is a sharp corner."""
    pts = [_pt(p) for p in points]
    n = len(pts)
    if n < 2:
        return ""
    if closed and signed_area(pts) < 0:
        # one winding for every shape: clip paths union their children, and
        # opposite windings would cancel where shapes overlap
        pts = pts[::-1]
    out = [f"M{f(pts[0][0])} {f(pts[0][1])}"]
    segs = n if closed else n - 1
    for i in range(segs):
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p0 = pts[(i - 1) % n] if (closed or i > 0) else p1
        p3 = pts[(i + 2) % n] if (closed or i + 2 < n) else p2
        if p1[2]:
            c1 = (p1[0], p1[1])
        else:
            c1 = (p1[0] + (p2[0] - p0[0]) * k / 6, p1[1] + (p2[1] - p0[1]) * k / 6)
        if p2[2]:
            c2 = (p2[0], p2[1])
        else:
            c2 = (p2[0] - (p3[0] - p1[0]) * k / 6, p2[1] - (p3[1] - p1[1]) * k / 6)
        out.append(f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}")
    if closed:
        out.append("Z")
    return "".join(out)


def signed_area(pts):
    a = 0.0
    for i in range(len(pts)):
        x0, y0 = pts[i][0], pts[i][1]
        x1, y1 = pts[(i + 1) % len(pts)][0], pts[(i + 1) % len(pts)][1]
        a += x0 * y1 - x1 * y0
    return a / 2


def poly(points, closed=True):
    pts = [_pt(p) for p in points]
    if closed and signed_area(pts) < 0:
        pts = pts[::-1]
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y, _ in pts)
    return d + ("Z" if closed else "")


def mx(x):
    return 2 * CX - x


def mirror_pts(points):
    return [(mx(p[0]), p[1]) + tuple(p[2:]) for p in points]


def symmetric(left_half):
    """left_half: points from the top centre line down the left side to the
    bottom centre line. Returns the whole closed outline (left side, then the
    mirrored right side back up)."""
    pts = [_pt(p) for p in left_half]
    right = [(mx(x), y, c) for x, y, c in reversed(pts)]
    # drop duplicated centre points
    if abs(pts[-1][0] - CX) < 0.01:
        right = right[1:]
    if abs(pts[0][0] - CX) < 0.01:
        right = right[:-1]
    return pts + right


def lerp(a, b, t):
    return a + (b - a) * t


def interp(table, y):
    """table: list of (y, value...) with increasing y; linear interpolation."""
    if y <= table[0][0]:
        return table[0][1:]
    for (y0, *v0), (y1, *v1) in zip(table, table[1:]):
        if y <= y1:
            t = (y - y0) / (y1 - y0)
            return tuple(lerp(a, b, t) for a, b in zip(v0, v1))
    return table[-1][1:]


def frange(a, b, step):
    n = max(1, int(round(abs(b - a) / step)))
    return [a + (b - a) * i / n for i in range(n + 1)]


# --- the figure -----------------------------------------------------------

# torso half-width by height (image y): neck base, shoulders, bust, waist, hips
TORSO = [
    (284, 21), (300, 30), (312, 52), (324, 64), (345, 66), (368, 63),
    (395, 63), (425, 57), (465, 49), (505, 57), (545, 68), (575, 70),
    (600, 66),
]

# left arm (image left) as (y, x, radius); monotonic in y
ARM = [
    (318, 203, 18), (340, 197, 19), (410, 185, 16.5), (480, 175, 14),
    (555, 163, 12.5), (622, 150, 10),
]
HAND_C = (145, 654)

# left leg (image left) as (y, x, radius)
LEG = [
    (560, 222, 36), (600, 223, 34), (680, 226, 27.5), (768, 230, 19),
    (800, 230, 19.5), (850, 231, 19), (905, 235, 13), (940, 237, 10.5),
]

HEAD_C = (256, 172)
EYE_L = (226, 186)
EYE_R = (286, 186)
EYE_RX, EYE_RY = 19, 22
MOUTH = (256, 238)
EAR_L = (183, 192)


def torso_hw(y):
    return interp(TORSO, y)[0]


def arm_at(y):
    x, r = interp(ARM, y)
    return x, r


def leg_at(y):
    x, r = interp(LEG, y)
    return x, r


def limb_outline(samples, cap_top="round", cap_bottom="round", extra=0.0):
    """samples: list of (x, y, r) along a limb, top to bottom. Returns closed
    outline points (left side down, bottom cap, right side up, top cap)."""
    n = len(samples)
    left, right = [], []
    for i, (x, y, r) in enumerate(samples):
        a = samples[max(0, i - 1)]
        b = samples[min(n - 1, i + 1)]
        tx, ty = b[0] - a[0], b[1] - a[1]
        L = math.hypot(tx, ty) or 1.0
        tx, ty = tx / L, ty / L
        nx, ny = ty, -tx  # points to the limb's right when walking down... (x+)
        rr = r + extra
        corner_b = (i == n - 1 and cap_bottom == "flat")
        corner_t = (i == 0 and cap_top == "flat")
        c = corner_b or corner_t
        left.append((x - nx * rr, y - ny * rr, c))
        right.append((x + nx * rr, y + ny * rr, c))
    pts = list(left)
    x, y, r = samples[-1]
    a = samples[-2]
    tx, ty = x - a[0], y - a[1]
    L = math.hypot(tx, ty) or 1.0
    tx, ty = tx / L, ty / L
    if cap_bottom == "round":
        rr = r + extra
        pts.append((x + tx * rr * 0.95, y + ty * rr * 0.95, False))
    pts += list(reversed(right))
    if cap_top == "round":
        x, y, r = samples[0]
        b = samples[1]
        tx, ty = b[0] - x, b[1] - y
        L = math.hypot(tx, ty) or 1.0
        rr = r + extra
        pts.append((x - tx / L * rr * 0.95, y - ty / L * rr * 0.95, False))
    return pts


def arm_samples(y0, y1, extra=0.0, step=18, side="L", rmin=0.0):
    out = []
    for y in frange(y0, y1, step):
        x, r = arm_at(y)
        r = max(r + extra, rmin)
        out.append((x if side == "L" else mx(x), y, r))
    return out


def leg_samples(y0, y1, extra=0.0, step=20, side="L", rmin=0.0, flare=0.0):
    out = []
    for y in frange(y0, y1, step):
        x, r = leg_at(y)
        t = (y - y0) / max(1.0, (y1 - y0))
        r = max(r + extra, rmin) + flare * t * t
        out.append((x if side == "L" else mx(x), y, r))
    return out


def limb_path(samples, **kw):
    return smooth(limb_outline(samples, **kw))


def ellipse_pts(cx, cy, rx, ry, n=16, a0=0.0, bump=0.0, bumps=0):
    pts = []
    for i in range(n):
        a = a0 + 2 * math.pi * i / n
        k = 1 + (bump * math.cos(bumps * a) if bumps else 0)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return pts


def circle(cx, cy, r):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"/>'


def ellipse(cx, cy, rx, ry):
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"/>'


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + 180 * i / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a), True))
    return pts


def heart_path(cx, cy, s):
    """Heart centred at (cx, cy), about 2s wide."""
    return (f"M{f(cx)} {f(cy + s * 0.9)}"
            f"C{f(cx - s * 1.3)} {f(cy + s * 0.1)} {f(cx - s * 1.1)} {f(cy - s * 0.95)} {f(cx)} {f(cy - s * 0.35)}"
            f"C{f(cx + s * 1.1)} {f(cy - s * 0.95)} {f(cx + s * 1.3)} {f(cy + s * 0.1)} {f(cx)} {f(cy + s * 0.9)}Z")
