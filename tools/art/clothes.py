"""Parametric garments: bodices, sleeves, skirts, trousers, socks and shoes built
from the figure's measurements, so every look fits every body."""
import math
from geom import *  # noqa: F401,F403
from style import NEUTRAL, NEUTRAL_SOFT, piece, lines, fills

LN = "#8a8a8a"
LN2 = "#a6a6a6"


def _neck_half(neck, m):
    """Left half of a neckline, from the centre outwards, ending at the shoulder
    (or the armpit for straps and strapless)."""
    if neck == "crew":
        return [(CX, 292), (CX - 16, 289), (CX - 28, 280, True), (CX - 52, 304), (CX - 66 - m, 322)]
    if neck == "scoop":
        return [(CX, 340), (CX - 26, 326), (CX - 38, 292, True), (CX - 56, 306), (CX - 66 - m, 322)]
    if neck == "v":
        return [(CX, 362, True), (CX - 18, 322), (CX - 30, 284, True), (CX - 52, 304), (CX - 66 - m, 322)]
    if neck == "boat":
        return [(CX, 302), (CX - 30, 298), (CX - 52, 300, True), (CX - 66 - m, 318)]
    if neck == "high":
        return [(CX, 262), (CX - 22, 258, True), (CX - 26, 286), (CX - 52, 304), (CX - 66 - m, 322)]
    if neck == "strap":
        return [(CX, 352), (CX - 24, 342), (CX - 34, 318), (CX - 36, 296, True), (CX - 46, 296, True),
                (CX - 60, 340), (CX - torso_hw(368) - m, 370, True)]
    if neck == "halter":
        return [(CX, 360), (CX - 20, 330), (CX - 20, 272, True), (CX - 30, 274, True),
                (CX - 56, 338), (CX - torso_hw(372) - m, 374, True)]
    if neck == "sweetheart":
        return [(CX, 366, True), (CX - 18, 352), (CX - 40, 356), (CX - torso_hw(362) - m, 364, True)]
    raise ValueError(neck)


def bodice_half(neck, hem, m=4, flare=0.0, hem_curve=4, y_side0=None):
    half = _neck_half(neck, m)
    y0 = max(half[-1][1] + 22, 360) if y_side0 is None else y_side0
    for y in frange(y0, hem, 22):
        t = max(0.0, (y - 470) / max(1.0, hem - 470))
        half.append((CX - (torso_hw(min(y, 600)) + m + flare * t * t), y))
    x_end = half[-1][0]
    half[-1] = (x_end, hem, True)
    half.append((CX - (CX - x_end) * 0.5, hem + hem_curve * 0.8))
    half.append((CX, hem + hem_curve))
    return half


def bodice(neck, hem, m=4, flare=0.0, **kw):
    return smooth(symmetric(bodice_half(neck, hem, m, flare, **kw)))


def sleeves(y1, m=5, rmin=0.0, y0=318, puff=0.0, cuff="flat"):
    ds = []
    for s in "LR":
        smp = arm_samples(y0, y1, extra=m, side=s, step=16)
        if puff:
            smp = [(x, y, r + puff * math.sin(math.pi * min(1, (y - y0) / max(1, y1 - y0)))) for x, y, r in smp]
        smp = [(x, y, max(r, rmin)) for x, y, r in smp]
        ds.append(limb_path(smp, cap_top="round", cap_bottom=cuff))
    return ds


def sleeve_cuff_lines(y1, m=5):
    d = []
    for s in "LR":
        x, r = arm_at(y1 - 8)
        x = x if s == "L" else mx(x)
        d.append(f"M{f(x - r - m)} {f(y1 - 9)}L{f(x + r + m)} {f(y1 - 8)}")
    return d


def skirt_half(waist, hem, hem_hw, p=1.8, m=4, scallop=0, waist_hw=None):
    half = [(CX, waist), (CX - (waist_hw or torso_hw(waist) + m), waist, True)]
    hip = torso_hw(560) + m
    for y in frange(waist + 20, hem, 20):
        if y <= 560:
            hw = torso_hw(y) + m
        else:
            t = (y - 560) / max(1.0, hem - 560)
            hw = hip + (hem_hw - hip) * t ** p
        half.append((CX - hw, y))
    half[-1] = (half[-1][0], hem, True)
    if scallop:
        n = scallop
        for i in range(1, n):
            x = CX - hem_hw + hem_hw * i / n
            half.append((x, hem + (6 if i % 2 else 0), i % 2 == 0))
    else:
        half.append((CX - hem_hw * 0.5, hem + 6))
    half.append((CX, hem + 7 if not scallop else hem))
    return half


def skirt(waist, hem, hem_hw, **kw):
    return smooth(symmetric(skirt_half(waist, hem, hem_hw, **kw)))


def pleats(waist, hem, hem_hw, n=6):
    d = []
    for i in range(1, n):
        t = i / n
        x0 = CX - torso_hw(waist + 30) + 2 * torso_hw(waist + 30) * t
        x1 = CX - hem_hw + 2 * hem_hw * t
        d.append(f"M{f(x0)} {f(waist + 26)}L{f(x1)} {f(hem)}")
    return d


def trousers(waist, hem, m=4, flare=0.0, rmin=0.0):
    top = smooth(symmetric([(CX, waist), (CX - torso_hw(waist) - m, waist, True),
                            (CX - torso_hw(520) - m, 520), (CX - torso_hw(560) - m, 560),
                            (CX - torso_hw(590) - m, 596), (CX - 30, 622), (CX, 628)]))
    ds = [top]
    for s in "LR":
        ds.append(limb_path(leg_samples(575, hem, extra=m, side=s, rmin=rmin, flare=flare), cap_bottom="flat"))
    return ds


def socks(y0, y1=940, m=1.8, foot=True, cap_top="flat"):
    ds = []
    for s in "LR":
        ds.append(limb_path(leg_samples(y0, y1, extra=m, side=s, step=16), cap_top=cap_top))
        if foot:
            pts = [(228, 928), (247, 928), (253, 955), (252, 980), (245, 993), (232, 995), (220, 990), (217, 972), (221, 948)]
            ds.append(smooth(pts if s == "L" else mirror_pts(pts)))
    return ds


def shoe_shape(kind, s):
    if kind == "Sneaker":
        pts = [(224, 940), (250, 940), (257, 960), (258, 986), (252, 1000), (230, 1002), (214, 998), (212, 978), (217, 956)]
    elif kind == "Pump":
        pts = [(219, 966), (234, 972), (255, 964), (256, 986), (248, 998), (232, 1000), (218, 996), (216, 980)]
    elif kind == "Flat":
        pts = [(219, 962), (236, 968), (254, 960), (255, 984), (248, 996), (232, 998), (218, 994), (216, 978)]
    else:
        pts = [(219, 966), (254, 966), (256, 986), (248, 998), (232, 1000), (218, 996), (216, 980)]
    return smooth(pts if s == "L" else mirror_pts(pts))


# --- looks --------------------------------------------------------------------
# Each builder returns an SVG fragment on the full canvas.


def _g(ds, det=(), st=NEUTRAL, width=2.0, op=0.8, key="c", extra=""):
    return piece(ds, st, lines(list(det), LN, width, op) + extra if det else extra, key=key)


def top(kind):
    if kind == "TopTee":
        ds = [bodice("crew", 548, m=5)] + sleeves(420, m=6, rmin=24)
        det = sleeve_cuff_lines(420, 6) + [f"M{CX - 60} 538Q{CX} 546 {CX + 60} 538",
                                             f"M{CX - 22} 290Q{CX} 300 {CX + 22} 290"]
        return _g(ds, det, key="top")
    if kind == "TopTank":
        ds = [bodice("strap", 545, m=4)]
        det = [f"M{CX - 40} 380Q{CX - 30} 420 {CX - 40} 460", f"M{CX + 40} 380Q{CX + 30} 420 {CX + 40} 460"]
        return _g(ds, det, key="top", op=0.35)
    if kind == "TopBlouse":
        ds = [bodice("v", 540, m=6, flare=10)] + sleeves(610, m=7, rmin=20, puff=8)
        collar = []
        for s in (1, -1):
            collar.append(smooth([(CX, 362, True), (CX - 30 * s, 282, True), (CX - 48 * s, 300, True), (CX - 30 * s, 318)]))
        extra = piece(collar, NEUTRAL_SOFT, key="col")
        det = sleeve_cuff_lines(610, 7) + [f"M{CX} 362L{CX} 530"]
        buttons = fills([circle(CX + 1, y, 3) for y in (390, 430, 470, 510)], LN, 0.7)
        return _g(ds, det, key="top", extra=extra + buttons)
    if kind == "TopCrop":
        ds = [bodice("boat", 440, m=5, hem_curve=2)] + sleeves(380, m=7, rmin=24, puff=6)
        det = sleeve_cuff_lines(380, 7) + [f"M{CX - 60} 430L{CX + 60} 430"]
        return _g(ds, det, key="top")
    if kind == "TopSweater":
        ds = [bodice("crew", 556, m=8, flare=2)] + sleeves(626, m=8, rmin=22, cuff="flat")
        det = sleeve_cuff_lines(612, 8) + [f"M{CX - 74} 540Q{CX} 548 {CX + 74} 540",
                                             f"M{CX - 24} 296Q{CX} 306 {CX + 24} 296"]
        # a cable knit motif down the front
        for x in (CX - 24, CX + 24):
            for y in range(330, 530, 24):
                det.append(f"M{x - 6} {y}Q{x} {y + 12} {x + 6} {y + 24}")
                det.append(f"M{x + 6} {y}Q{x} {y + 12} {x - 6} {y + 24}")
        return _g(ds, det, key="top", op=0.55)
    raise KeyError(kind)


def bottom(kind):
    if kind == "BottomJeans":
        ds = trousers(468, 932, m=5, rmin=16)
        det = [f"M{CX - 55} 486L{CX + 55} 486", f"M{CX + 4} 486Q{CX + 6} 540 {CX} 575",
               f"M{CX - 62} 500Q{CX - 40} 520 {CX - 38} 490", f"M{CX + 62} 500Q{CX + 40} 520 {CX + 38} 490"]
        for s in "LR":
            x, _ = leg_at(920)
            x = x if s == "L" else mx(x)
            det.append(f"M{x - 20} 918L{x + 20} 918")
        return _g(ds, det, key="bot")
    if kind == "BottomShorts":
        ds = trousers(470, 650, m=6, rmin=32)
        det = [f"M{CX - 56} 488L{CX + 56} 488", f"M{CX + 3} 488Q{CX + 5} 540 {CX} 580"]
        return _g(ds, det, key="bot")
    if kind == "BottomSkirt":
        ds = [skirt(470, 655, 96, p=1.2, m=5)]
        det = [f"M{CX - 54} 488L{CX + 54} 488"] + pleats(470, 655, 96, 5)
        return _g(ds, det, key="bot", op=0.45)
    if kind == "BottomPleated":
        ds = [skirt(468, 760, 108, p=2.2, m=5, scallop=8)]
        det = [f"M{CX - 54} 488L{CX + 54} 488"] + pleats(468, 760, 108, 8)
        return _g(ds, det, key="bot", op=0.5)
    if kind == "BottomMaxi":
        ds = [skirt(468, 960, 150, p=2.4, m=5)]
        det = [f"M{CX - 54} 490L{CX + 54} 490", f"M{CX - 30} 560Q{CX - 50} 760 {CX - 70} 955",
               f"M{CX + 30} 560Q{CX + 50} 760 {CX + 70} 955", f"M{CX} 570L{CX} 960"]
        return _g(ds, det, key="bot", op=0.45)
    raise KeyError(kind)


def dress(kind):
    if kind == "DressSun":
        ds = [smooth(symmetric(bodice_half("strap", 470, m=4)[:-2] + skirt_half(470, 760, 120, p=2.2, m=4)[2:]))]
        det = [f"M{CX - 50} 470Q{CX} 478 {CX + 50} 470"] + pleats(480, 760, 120, 6)
        return _g(ds, det, key="dr", op=0.45)
    if kind == "DressGown":
        ds = [smooth(symmetric(bodice_half("sweetheart", 470, m=3)[:-2] + skirt_half(470, 985, 170, p=2.6, m=3)[2:]))]
        det = [f"M{CX - 50} 472Q{CX} 480 {CX + 50} 472", f"M{CX - 20} 560Q{CX - 40} 800 {CX - 70} 980",
               f"M{CX + 20} 560Q{CX + 40} 800 {CX + 70} 980", f"M{CX - 56} 600Q{CX - 100} 800 {CX - 130} 975",
               f"M{CX + 56} 600Q{CX + 100} 800 {CX + 130} 975"]
        return _g(ds, det, key="dr", op=0.4)
    if kind == "DressShirt":
        ds = [smooth(symmetric(bodice_half("v", 470, m=6)[:-2] + skirt_half(470, 730, 104, p=1.8, m=6)[2:]))]
        ds += sleeves(410, m=7, rmin=24)
        collar = [smooth([(CX, 362, True), (CX - 30 * s, 282, True), (CX - 50 * s, 300, True), (CX - 30 * s, 320)]) for s in (1, -1)]
        extra = piece(collar, NEUTRAL_SOFT, key="col") + fills([circle(CX, y, 3) for y in (392, 430, 520, 580)], LN, 0.7)
        det = sleeve_cuff_lines(410, 7) + [f"M{CX} 362L{CX} 728", f"M{CX - 56} 476Q{CX} 484 {CX + 56} 476"]
        return _g(ds, det, key="dr", extra=extra)
    if kind == "DressParty":
        ds = [smooth(symmetric(bodice_half("halter", 468, m=3)[:-2] + skirt_half(468, 690, 128, p=1.1, m=3, scallop=10)[2:]))]
        det = [f"M{CX - 50} 470Q{CX} 478 {CX + 50} 470"] + pleats(480, 690, 128, 10)
        ruffle = [f"M{CX - 120} 660Q{CX} 676 {CX + 120} 660"]
        return _g(ds, det + ruffle, key="dr", op=0.4)
    raise KeyError(kind)


def cardigan(kind):
    """Open-front layers: two halves leaving the middle free."""
    if kind == "CardiganOpen":
        hem, gap = 600, 22
    elif kind == "CardiganJacket":
        hem, gap = 505, 16
    else:
        hem, gap = 800, 14
    m = 10
    ds = []
    for s in (1, -1):
        pts = [(CX - gap * s, 296), (CX - 30 * s, 282, True), (CX - 54 * s, 302), (CX - (66 + m) * s, 322)]
        for y in frange(360, hem, 24):
            t = max(0.0, (y - 520) / max(1.0, hem - 520))
            pts.append((CX - (torso_hw(min(y, 600)) + m + 30 * t * t) * s, y))
        pts[-1] = (pts[-1][0], hem, True)
        pts.append((CX - (gap + 6 * (1 if kind != "CardiganJacket" else 0)) * s, hem + 2, True))
        if kind == "CardiganCoat":
            pts.append((CX - (gap + 2) * s, 470))
        ds.append(smooth(pts))
    ds += sleeves(626, m=9, rmin=22)
    det = sleeve_cuff_lines(612, 9)
    extra = ""
    if kind == "CardiganJacket":
        lap = [smooth([(CX - 16 * s, 300), (CX - 34 * s, 282, True), (CX - 44 * s, 300), (CX - 30 * s, 360, True), (CX - 40 * s, 380, True), (CX - 18 * s, 440)]) for s in (1, -1)]
        extra = piece(lap, NEUTRAL_SOFT, key="lap")
    elif kind == "CardiganCoat":
        lap = [smooth([(CX - 14 * s, 300), (CX - 34 * s, 282, True), (CX - 50 * s, 304), (CX - 36 * s, 400, True), (CX - 16 * s, 450)]) for s in (1, -1)]
        extra = piece(lap, NEUTRAL_SOFT, key="lap") + fills([circle(CX - 32 * s, y, 4) for s in (1, -1) for y in (500, 570)], LN, 0.7)
        det += [f"M{CX - 70} 470L{CX - 30} 470", f"M{CX + 70} 470L{CX + 30} 470"]
    else:
        det += [f"M{CX - 80} {hem - 14}L{CX - gap} {hem - 12}", f"M{CX + 80} {hem - 14}L{CX + gap} {hem - 12}"]
        extra = fills([circle(CX - gap - 8, y, 3) for y in (380, 440, 500, 560)], LN, 0.7)
    return _g(ds, det, key="car", extra=extra)


def under_up(kind):
    ds = []
    if kind == "UnderUpBasic":
        for s in (1, -1):
            ds.append(smooth([(CX - 4 * s, 404, True), (CX - 12 * s, 372), (CX - 36 * s, 362), (CX - 58 * s, 372, True),
                              (CX - 64 * s, 398), (CX - 40 * s, 410)]))
        straps = lines([f"M{CX - 54 * s} 368L{CX - 46 * s} 300" for s in (1, -1)], "#d8d8d8", 4)
        return straps + _g(ds, [f"M{CX - 30} 378Q{CX - 30} 392 {CX - 40} 402", f"M{CX + 30} 378Q{CX + 30} 392 {CX + 40} 402"], key="uu", op=0.5)
    if kind == "UnderUpSport":
        ds = [bodice("scoop", 420, m=3, hem_curve=0)]
        return _g(ds, [f"M{CX - 62} 408L{CX + 62} 408"], key="uu", op=0.6)
    ds = [smooth(symmetric([(CX, 372), (CX - 40, 366), (CX - torso_hw(368) - 3, 366, True), (CX - torso_hw(408) - 3, 410, True), (CX, 414)]))]
    return _g(ds, [f"M{CX - 62} 388L{CX + 62} 388"], key="uu", op=0.5)


def _briefs(top_y, leg_cut, w_top=None):
    return smooth(symmetric([(CX, top_y), (CX - torso_hw(top_y) - 3, top_y, True), (CX - torso_hw(leg_cut) - 3, leg_cut, True),
                             (CX - 40, 590), (CX - 14, 616), (CX, 620)]))


def under_down(kind):
    if kind == "UnderDownBasic":
        return _g([_briefs(520, 548)], [f"M{CX - 56} 526L{CX + 56} 526"], key="ud", op=0.5)
    if kind == "UnderDownBoy":
        ds = trousers(515, 610, m=3, rmin=33)
        return _g(ds, [f"M{CX - 58} 524L{CX + 58} 524"], key="ud", op=0.5)
    return _g([_briefs(478, 560)], [f"M{CX - 50} 488L{CX + 50} 488"], key="ud", op=0.5)


def swimsuit(kind):
    if kind == "UnderSwimsuitClassic":
        ds = [smooth(symmetric(bodice_half("scoop", 560, m=3)[:-2] + [(CX - torso_hw(560) - 3, 556, True), (CX - 40, 590), (CX - 14, 616), (CX, 620)]))]
        return _g(ds, [f"M{CX - 50} 470Q{CX} 478 {CX + 50} 470"], key="sw", op=0.3)
    if kind == "UnderSwimsuitHalter":
        ds = [smooth(symmetric(bodice_half("halter", 552, m=3)[:-2] + [(CX - torso_hw(552) - 3, 548, True), (CX - 40, 590), (CX - 14, 616), (CX, 620)]))]
        return _g(ds, [f"M{CX} 360L{CX} 440"], key="sw", op=0.3)
    ds = [smooth(symmetric(bodice_half("sweetheart", 560, m=3)[:-2] + [(CX - torso_hw(560) - 3, 556, True), (CX - 40, 590), (CX - 14, 616), (CX, 620)]))]
    ruffle = [smooth(symmetric([(CX, 552), (CX - 60, 546), (CX - 78, 546, True), (CX - 86, 590, True), (CX - 60, 600), (CX - 30, 592), (CX, 600)]))]
    return _g(ds, [], key="sw") + _g(ruffle, [f"M{CX - 60 + i * 24} 556L{CX - 64 + i * 26} 594" for i in range(6)], key="swr", op=0.5)


def sock(kind):
    if kind == "SockAnkle":
        ds = socks(900)
        return _g(ds, [f"M{x - 12} 912L{x + 12} 912" for x in (235, mx(235))], key="so", op=0.6)
    if kind == "SockKnee":
        ds = socks(755)
        det = [f"M{x - 20} 770L{x + 20} 770" for x in (230, mx(230))] + [f"M{x - 20} 778L{x + 20} 778" for x in (230, mx(230))]
        return _g(ds, det, key="so", op=0.6)
    if kind == "SockStriped":
        ds = socks(720)
        stripes = []
        for y in range(730, 920, 28):
            for s in "LR":
                x, r = leg_at(y + 6)
                x = x if s == "L" else mx(x)
                stripes.append(f'<rect x="{f(x - r - 4)}" y="{y}" width="{f(2 * r + 8)}" height="12"/>')
        return piece(ds, NEUTRAL, fills(stripes, "#c4c4c4"), key="so")
    # tights: the whole leg and the hips
    ds = [smooth(symmetric([(CX, 490), (CX - torso_hw(490) - 1.5, 490, True), (CX - torso_hw(560) - 1.8, 560),
                            (CX - 66, 598), (CX - 30, 622), (CX, 628)]))] + socks(570, m=1.6, cap_top="round")
    return piece(ds, NEUTRAL_SOFT, key="so")


def shoes(kind):
    ds = [shoe_shape(kind if kind != "ShoesBoot" else "Boot", s) for s in "LR"] if kind != "ShoesSandal" else []
    k = kind.replace("Shoes", "")
    if kind == "ShoesSneaker":
        ds = [shoe_shape("Sneaker", s) for s in "LR"]
        sole = []
        lace = []
        for s in "LR":
            x = 236 if s == "L" else mx(236)
            sole.append(f'<rect x="{f(x - 26)}" y="988" width="52" height="16" rx="6"/>')
            lace += [f"M{x - 7} {y}L{x + 7} {y + 4}" for y in (952, 962, 972)]
        return piece(ds, NEUTRAL, lines(lace, LN, 2, 0.8) + fills(sole, "#dcdcdc"), key="sh")
    if kind == "ShoesPump":
        ds = [shoe_shape("Pump", s) for s in "LR"]
        heels = [f'<rect x="{f(x - 4)}" y="996" width="8" height="18" rx="2"/>' for x in (236, mx(236))]
        return fills(heels, "#cfcfcf") + piece(ds, NEUTRAL, key="sh")
    if kind == "ShoesBoot":
        ds = []
        for s in "LR":
            ds.append(limb_path(leg_samples(760, 945, extra=5, side=s, step=16, rmin=18), cap_top="flat"))
            ds.append(shoe_shape("Sneaker", s))
        det = [f"M{x - 23} 778L{x + 23} 778" for x in (230, mx(230))]
        return piece(ds, NEUTRAL, lines(det, LN, 2, 0.6) + fills([f'<rect x="{f(x - 26)}" y="992" width="52" height="12" rx="4"/>' for x in (236, mx(236))], "#d2d2d2"), key="sh")
    # sandal: a sole and straps
    out = []
    for s in "LR":
        x = 236 if s == "L" else mx(236)
        out.append(f'<rect x="{f(x - 18)}" y="990" width="36" height="10" rx="4"/>')
    straps = []
    for s in "LR":
        x = 236 if s == "L" else mx(236)
        straps.append(f"M{x - 14} 962Q{x} 970 {x + 14} 962")
        straps.append(f"M{x - 16} 940Q{x} 946 {x + 16} 940")
        straps.append(f"M{x - 15} 978Q{x} 984 {x + 15} 978")
    return fills(out, "#e4e4e4") + lines(straps, LN, 7.5) + lines(straps, "#f4f4f4", 4.5)
