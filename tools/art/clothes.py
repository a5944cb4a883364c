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


# --- outfit sets ----------------------------------------------------------------
# A set is a top, a bottom and shoes that share one tint and one motif, so the three read
# as a set on the avatar: the sailor set's stripe trim, the garden set's little flowers,
# the snow set's knitted snowflake band.

def _flower(cx, cy, r):
    """Five petals round a centre, as filled shapes."""
    petals = [circle(cx + r * math.cos(math.radians(-90 + 72 * i)), cy + r * math.sin(math.radians(-90 + 72 * i)), r * 0.62)
              for i in range(5)]
    return fills(petals, "#ffffff") + lines([f"M{f(cx - 0.1)} {f(cy)}L{f(cx + 0.1)} {f(cy)}"], LN, r * 0.9, 0.9)


def _snowflake(cx, cy, r):
    d = []
    for i in range(3):
        a = math.radians(90 + 60 * i)
        dx, dy = r * math.cos(a), r * math.sin(a)
        d.append(f"M{f(cx - dx)} {f(cy - dy)}L{f(cx + dx)} {f(cy + dy)}")
    return d


def _zigzag(x0, x1, y, h, n):
    step = (x1 - x0) / n
    pts = " ".join(f"L{f(x0 + step * i)} {f(y + (h if i % 2 else 0))}" for i in range(1, n + 1))
    return f"M{f(x0)} {f(y)}{pts}"


def _stripes_across(y, half_width, gap=9):
    return [f"M{f(CX - half_width)} {f(y)}L{f(CX + half_width)} {f(y)}",
            f"M{f(CX - half_width)} {f(y + gap)}L{f(CX + half_width)} {f(y + gap)}"]


def set_top(kind):
    if kind == "Sailor":
        ds = [bodice("v", 540, m=5)] + sleeves(410, m=6, rmin=24)
        # the square sailor collar over the shoulders, two stripes along its edge
        collar = []
        for s in (1, -1):
            collar.append(smooth([(CX, 364, True), (CX - 34 * s, 284, True), (CX - 70 * s, 306, True),
                                  (CX - 62 * s, 352, True)]))
        trim = []
        for s in (1, -1):
            trim.append(f"M{CX - 8 * s} 356L{CX - 56 * s} 346L{CX - 62 * s} 312")
            trim.append(f"M{CX - 14 * s} 346L{CX - 50 * s} 338L{CX - 54 * s} 314")
        bow = fills([f"M{CX} 368L{CX - 18} 358L{CX - 16} 380Z", f"M{CX} 368L{CX + 18} 358L{CX + 16} 380Z",
                     circle(CX, 369, 5)], "#cfcfcf")
        extra = piece(collar, NEUTRAL_SOFT, lines(trim, LN2, 3, 0.9), key="col") + bow
        det = sleeve_cuff_lines(410, 6) + _stripes_across(528, 70)
        return _g(ds, det, key="top", extra=extra)
    if kind == "Garden":
        ds = [bodice("scoop", 536, m=6, flare=8)] + sleeves(372, m=7, rmin=26, puff=9)
        det = sleeve_cuff_lines(372, 7) + [f"M{CX - 62} 526Q{CX} 534 {CX + 62} 526"]
        flowers = "".join(_flower(x, y, 7) for x, y in ((CX - 40, 384), (CX + 36, 404), (CX - 10, 448),
                                                         (CX + 44, 478), (CX - 46, 490), (CX + 8, 510)))
        return _g(ds, det, key="top", extra=flowers)
    if kind == "Snow":
        ds = [bodice("high", 556, m=8, flare=2)] + sleeves(626, m=8, rmin=22)
        det = sleeve_cuff_lines(612, 8) + [f"M{CX - 74} 540Q{CX} 548 {CX + 74} 540"]
        # the knitted band across the chest: zigzags framing a row of snowflakes
        det += [_zigzag(CX - 78, CX + 78, 372, 8, 12), _zigzag(CX - 76, CX + 76, 430, 8, 12)]
        for x in (CX - 54, CX - 18, CX + 18, CX + 54):
            det += _snowflake(x, 404, 11)
        return _g(ds, det, key="top", op=0.6)
    return _more_set_top(kind)


def set_bottom(kind):
    if kind == "Sailor":
        ds = [skirt(468, 690, 104, p=2.0, m=5)]
        det = [f"M{CX - 54} 488L{CX + 54} 488"] + pleats(468, 690, 104, 8)
        trim = [f"M{CX - 100} 664Q{CX} 672 {CX + 100} 664", f"M{CX - 98} 674Q{CX} 682 {CX + 98} 674"]
        return _g(ds, det, key="bot", op=0.45, extra=lines(trim, LN2, 3, 0.9))
    if kind == "Garden":
        ds = [skirt(468, 720, 118, p=2.0, m=5, scallop=10)]
        det = [f"M{CX - 54} 488L{CX + 54} 488"] + pleats(468, 720, 118, 6)
        flowers = "".join(_flower(CX + dx, 690 - abs(dx) * 0.04, 7) for dx in (-84, -42, 0, 42, 84))
        return _g(ds, det, key="bot", op=0.4, extra=flowers)
    if kind == "Snow":
        ds = trousers(468, 930, m=6, rmin=18)
        det = [f"M{CX - 56} 486L{CX + 56} 486", f"M{CX + 4} 486Q{CX + 6} 540 {CX} 575"]
        for s in "LR":
            x, r = leg_at(870)
            x = x if s == "L" else mx(x)
            det += [_zigzag(x - r - 6, x + r + 6, 858, 7, 6)]
            det += _snowflake(x, 890, 9)
        return _g(ds, det, key="bot", op=0.55)
    return _more_set_bottom(kind)


def set_shoes(kind):
    if kind == "Sailor":
        # flat Mary Janes: a strap with a button, a stripe on the toe
        ds = [shoe_shape("Flat", s) for s in "LR"]
        det, buttons = [], []
        for s in "LR":
            x = 236 if s == "L" else mx(236)
            det.append(f"M{x - 17} 966Q{x} 974 {x + 17} 966")
            det.append(f"M{x - 14} 986Q{x} 990 {x + 14} 986")
            buttons.append(circle(x + (12 if s == "L" else -12), 968, 3))
        return piece(ds, NEUTRAL, lines(det, LN2, 3, 0.9) + fills(buttons, LN, 0.8), key="sh")
    if kind == "Garden":
        base = shoes("ShoesSandal")
        blooms = "".join(_flower(x, 960, 5) for x in (236, mx(236)))
        return base + blooms
    if kind == "Snow":
        ds = []
        for s in "LR":
            ds.append(limb_path(leg_samples(770, 945, extra=6, side=s, step=16, rmin=19), cap_top="flat"))
            ds.append(shoe_shape("Sneaker", s))
        det = []
        for x in (230, mx(230)):
            det.append(_zigzag(x - 25, x + 25, 786, 6, 6))
            det += _snowflake(x, 812, 8)
        soles = fills([f'<rect x="{f(x - 26)}" y="992" width="52" height="12" rx="4"/>' for x in (236, mx(236))], "#d2d2d2")
        return piece(ds, NEUTRAL, lines(det, LN, 2, 0.7) + soles, key="sh")
    return _more_set_shoes(kind)


# The later sets: denim stitching, tennis stripes, party stars, beach waves, autumn leaves,
# ballet ribbons and rock lightning bolts. Motif marks are drawn in grey so the set's tint
# colours them a shade darker than the cloth.

def _star(cx, cy, r):
    return poly(star_pts(cx, cy, r, r * 0.45))


def _leaf(cx, cy, r, a=0.0):
    c, s = math.cos(math.radians(a)), math.sin(math.radians(a))
    def p(x, y):
        return f"{f(cx + x * c - y * s)} {f(cy + x * s + y * c)}"
    return f"M{p(0, -r)}Q{p(r * 0.8, 0)} {p(0, r)}Q{p(-r * 0.8, 0)} {p(0, -r)}Z"


def _wave(x0, x1, y, h, n):
    step = (x1 - x0) / n
    d = f"M{f(x0)} {f(y)}"
    for i in range(n):
        d += f"Q{f(x0 + step * (i + 0.5))} {f(y - h if i % 2 == 0 else y + h)} {f(x0 + step * (i + 1))} {f(y)}"
    return d


def _bolt(cx, cy, h):
    w = h * 0.35
    return (f"M{f(cx + w * 0.3)} {f(cy - h / 2)}L{f(cx - w)} {f(cy + h * 0.08)}L{f(cx)} {f(cy + h * 0.08)}"
            f"L{f(cx - w * 0.3)} {f(cy + h / 2)}L{f(cx + w)} {f(cy - h * 0.08)}L{f(cx)} {f(cy - h * 0.08)}Z")


def _more_set_top(kind):
    if kind == "Denim":
        ds = [bodice("v", 548, m=6, flare=4)] + sleeves(600, m=7, rmin=22)
        collar = [smooth([(CX, 362, True), (CX - 30 * s, 282, True), (CX - 52 * s, 300, True), (CX - 32 * s, 320)])
                  for s in (1, -1)]
        det = sleeve_cuff_lines(600, 7) + [f"M{CX} 362L{CX} 546"]
        # two chest pockets with flaps, and a stitched yoke
        for s in (1, -1):
            x = CX - 40 * s
            det += [f"M{x - 18} 398L{x + 18} 398L{x + 18} 434L{x - 18} 434Z", f"M{x - 18} 410L{x + 18} 410"]
        det += [f"M{CX - 70} 340Q{CX - 40} 352 {CX - 14} 348", f"M{CX + 70} 340Q{CX + 40} 352 {CX + 14} 348"]
        stitch = lines([f"M{CX - 74} 520Q{CX} 528 {CX + 74} 520"], LN2, 1.6, 0.9)
        buttons = fills([circle(CX + 1, y, 3) for y in (392, 436, 480, 524)], LN, 0.8)
        return _g(ds, det, key="top", op=0.7, extra=piece(collar, NEUTRAL_SOFT, key="col") + stitch + buttons)
    if kind == "Tennis":
        ds = [bodice("crew", 532, m=5)] + sleeves(392, m=6, rmin=24)
        collar = [smooth([(CX, 296, True), (CX - 22 * s, 282, True), (CX - 44 * s, 296, True), (CX - 26 * s, 316)])
                  for s in (1, -1)]
        det = sleeve_cuff_lines(392, 6) + [f"M{CX} 298L{CX} 350"] + _stripes_across(500, 72, 10)
        det += [f"M{x - 12} 382L{x + 12} 382" for x in (arm_at(384)[0], mx(arm_at(384)[0]))]
        buttons = fills([circle(CX + 1, y, 2.6) for y in (316, 336)], LN, 0.8)
        return _g(ds, det, key="top", op=0.7, extra=piece(collar, NEUTRAL_SOFT, key="col") + buttons)
    if kind == "Party":
        ds = [bodice("halter", 500, m=3, hem_curve=6)]
        det = [f"M{CX - 56} 488Q{CX} 500 {CX + 56} 488"]
        stars = fills([_star(x, y, r) for x, y, r in ((CX - 30, 390, 8), (CX + 22, 404, 6), (CX - 4, 440, 9),
                                                      (CX + 40, 456, 7), (CX - 44, 466, 6))], "#bdbdbd")
        return _g(ds, det, key="top", op=0.5, extra=stars)
    if kind == "Beach":
        ds = [bodice("strap", 520, m=4, flare=4)]
        det = [_wave(CX - 74, CX + 74, 430, 7, 8), _wave(CX - 76, CX + 76, 458, 7, 8), _wave(CX - 78, CX + 78, 486, 7, 8)]
        return _g(ds, det, key="top", op=0.6)
    if kind == "Autumn":
        ds = [bodice("crew", 560, m=9, flare=3)] + sleeves(626, m=9, rmin=23)
        det = sleeve_cuff_lines(612, 9) + [f"M{CX - 76} 544Q{CX} 552 {CX + 76} 544",
                                             f"M{CX - 24} 296Q{CX} 306 {CX + 24} 296"]
        leaves = fills([_leaf(x, y, 10, a) for x, y, a in ((CX - 44, 380, -30), (CX + 30, 396, 25), (CX - 8, 438, 10),
                                                           (CX + 48, 470, -20), (CX - 40, 488, 35), (CX + 10, 508, -10))],
                       "#b8b8b8")
        return _g(ds, det, key="top", op=0.55, extra=leaves)
    if kind == "Ballet":
        ds = [bodice("sweetheart", 480, m=2, hem_curve=8)]
        # thin straps crossing behind the neck, and a ribbon bow at the waist
        straps = [f"M{CX - 30} 362L{CX - 26} 300", f"M{CX + 30} 362L{CX + 26} 300"]
        det = [f"M{CX - 52} 470Q{CX} 482 {CX + 52} 470", f"M{CX} 372L{CX} 470"]
        bow = fills([f"M{CX} 476L{CX - 16} 466L{CX - 14} 488Z", f"M{CX} 476L{CX + 16} 466L{CX + 14} 488Z",
                     circle(CX, 477, 4)], "#cfcfcf")
        return lines(straps, "#dcdcdc", 5) + _g(ds, det, key="top", op=0.45, extra=bow)
    if kind == "Rock":
        ds = [bodice("boat", 468, m=5, hem_curve=2)] + sleeves(372, m=7, rmin=24)
        det = sleeve_cuff_lines(372, 7) + [f"M{CX - 62} 458L{CX + 62} 458"]
        bolts = fills([_bolt(CX, 390, 56)], "#a8a8a8") + fills([_star(CX - 44, 420, 7), _star(CX + 44, 410, 6)], "#c4c4c4")
        return _g(ds, det, key="top", op=0.6, extra=bolts)
    raise KeyError(kind)


def _more_set_bottom(kind):
    if kind == "Denim":
        ds = trousers(468, 936, m=5, rmin=17, flare=10)
        det = [f"M{CX - 55} 486L{CX + 55} 486", f"M{CX + 4} 486Q{CX + 6} 540 {CX} 575",
               f"M{CX - 62} 500Q{CX - 40} 520 {CX - 38} 490", f"M{CX + 62} 500Q{CX + 40} 520 {CX + 38} 490"]
        stitch = []
        for s in "LR":
            x, r = leg_at(900)
            x = x if s == "L" else mx(x)
            det.append(f"M{x - r - 10} 922L{x + r + 10} 922")
            stitch.append(f"M{x} 640L{x} 900")
        return _g(ds, det, key="bot", op=0.7, extra=lines(stitch, LN2, 1.6, 0.8))
    if kind == "Tennis":
        ds = [skirt(470, 640, 104, p=1.3, m=5)]
        det = [f"M{CX - 54} 488L{CX + 54} 488"] + pleats(470, 640, 104, 10)
        det += [f"M{CX - 100} 620Q{CX} 628 {CX + 100} 620"]
        return _g(ds, det, key="bot", op=0.45)
    if kind == "Party":
        ds = [skirt(466, 660, 130, p=1.1, m=4, scallop=12)]
        det = [f"M{CX - 54} 484L{CX + 54} 484", f"M{CX - 110} 610Q{CX} 626 {CX + 110} 610"] + pleats(466, 660, 130, 12)
        stars = fills([_star(CX + dx, 638 - abs(dx) * 0.05, 6) for dx in (-90, -45, 0, 45, 90)], "#bdbdbd")
        return _g(ds, det, key="bot", op=0.4, extra=stars)
    if kind == "Beach":
        ds = trousers(474, 640, m=7, rmin=34)
        det = [f"M{CX - 56} 492L{CX + 56} 492", f"M{CX + 3} 492Q{CX + 5} 540 {CX} 580"]
        for s in "LR":
            x, r = leg_at(620)
            x = x if s == "L" else mx(x)
            det.append(_wave(x - r - 8, x + r + 8, 618, 5, 4))
        return _g(ds, det, key="bot", op=0.6)
    if kind == "Autumn":
        # a midi skirt, so the boots show below its hem
        ds = [skirt(468, 810, 128, p=2.2, m=5)]
        det = [f"M{CX - 54} 490L{CX + 54} 490", f"M{CX - 28} 560Q{CX - 44} 690 {CX - 58} 805",
               f"M{CX + 28} 560Q{CX + 44} 690 {CX + 58} 805"]
        leaves = fills([_leaf(CX + dx, 776 - abs(dx) * 0.05, 11, dx * 0.4) for dx in (-100, -50, 0, 50, 100)], "#b8b8b8")
        return _g(ds, det, key="bot", op=0.45, extra=leaves)
    if kind == "Ballet":
        # a tutu: a short skirt of layered tulle, its layers drawn as scalloped edges
        ds = [skirt(468, 624, 150, p=0.9, m=3, scallop=14)]
        det = [f"M{CX - 52} 482L{CX + 52} 482", f"M{CX - 128} 574Q{CX} 594 {CX + 128} 574",
               f"M{CX - 140} 600Q{CX} 618 {CX + 140} 600"]
        return _g(ds, det, key="bot", op=0.35)
    if kind == "Rock":
        ds = trousers(468, 930, m=4, rmin=15)
        det = [f"M{CX - 55} 486L{CX + 55} 486", f"M{CX + 4} 486Q{CX + 6} 540 {CX} 575"]
        studs = []
        for s in "LR":
            x, r = leg_at(700)
            x = x if s == "L" else mx(x)
            det.append(_zigzag(x - r - 4, x + r + 4, 700, 8, 6))
            det.append(f"M{x - r - 2} 910L{x + r + 2} 910")
        studs = [circle(CX + dx, 500, 2.6) for dx in (-44, -30, -16, 16, 30, 44)]
        return _g(ds, det, key="bot", op=0.6, extra=fills(studs, "#bdbdbd"))
    raise KeyError(kind)


def _more_set_shoes(kind):
    if kind == "Denim":
        ds = [shoe_shape("Sneaker", s) for s in "LR"]
        soles, det = [], []
        for s in "LR":
            x = 236 if s == "L" else mx(236)
            soles.append(f'<rect x="{f(x - 26)}" y="986" width="52" height="18" rx="6"/>')
            det += [f"M{x - 7} {y}L{x + 7} {y}" for y in (952, 962, 972)]
            det.append(f"M{x - 22} 984Q{x} 978 {x + 22} 984")
        return piece(ds, NEUTRAL, lines(det, LN, 2, 0.8) + fills(soles, "#e8e8e8"), key="sh")
    if kind == "Tennis":
        ds = [shoe_shape("Sneaker", s) for s in "LR"]
        soles, det = [], []
        for s in "LR":
            x = 236 if s == "L" else mx(236)
            soles.append(f'<rect x="{f(x - 26)}" y="990" width="52" height="14" rx="6"/>')
            det += [f"M{x - 20} 966L{x + 20} 976", f"M{x - 20} 974L{x + 20} 984"]
        return piece(ds, NEUTRAL, lines(det, LN2, 3, 0.9) + fills(soles, "#f0f0f0"), key="sh")
    if kind == "Party":
        ds = [shoe_shape("Pump", s) for s in "LR"]
        heels = [f'<rect x="{f(x - 4)}" y="996" width="8" height="20" rx="2"/>' for x in (236, mx(236))]
        stars = fills([_star(x, 972, 6) for x in (236, mx(236))], "#bdbdbd")
        return fills(heels, "#cfcfcf") + piece(ds, NEUTRAL, stars, key="sh")
    if kind == "Beach":
        base = shoes("ShoesSandal")
        shells = lines([_wave(x - 14, x + 14, 952, 4, 2) for x in (236, mx(236))], LN, 2, 0.8)
        return base + shells
    if kind == "Autumn":
        ds = []
        for s in "LR":
            ds.append(limb_path(leg_samples(790, 945, extra=6, side=s, step=16, rmin=19), cap_top="flat"))
            ds.append(shoe_shape("Sneaker", s))
        det = [f"M{x - 24} 808L{x + 24} 808" for x in (230, mx(230))]
        leaves = fills([_leaf(x, 836, 9, 20 if x < CX else -20) for x in (230, mx(230))], "#b8b8b8")
        soles = fills([f'<rect x="{f(x - 26)}" y="992" width="52" height="12" rx="4"/>' for x in (236, mx(236))], "#c8c8c8")
        return piece(ds, NEUTRAL, lines(det, LN, 2, 0.7) + leaves + soles, key="sh")
    if kind == "Ballet":
        ds = [shoe_shape("Flat", s) for s in "LR"]
        ribbons = []
        for s in "LR":
            x = 236 if s == "L" else mx(236)
            ribbons += [f"M{x - 14} 966L{x + 12} 920", f"M{x + 14} 966L{x - 12} 920", f"M{x - 12} 920L{x + 12} 894"]
        return lines(ribbons, "#dedede", 3.5) + piece(ds, NEUTRAL, lines([f"M{x - 14} 966Q{x} 972 {x + 14} 966" for x in (236, mx(236))], LN2, 2.5, 0.9), key="sh")
    if kind == "Rock":
        ds = []
        for s in "LR":
            ds.append(limb_path(leg_samples(800, 945, extra=6, side=s, step=16, rmin=19), cap_top="flat"))
            ds.append(shoe_shape("Sneaker", s))
        det, buckles = [], []
        for x in (230, mx(230)):
            det += [f"M{x - 24} 840L{x + 24} 846", f"M{x - 25} 880L{x + 25} 886"]
            buckles += [f'<rect x="{f(x + 8)}" y="836" width="10" height="12" rx="2"/>',
                        f'<rect x="{f(x + 8)}" y="876" width="10" height="12" rx="2"/>']
        soles = fills([f'<rect x="{f(x - 28)}" y="990" width="56" height="16" rx="4"/>' for x in (236, mx(236))], "#c0c0c0")
        return piece(ds, NEUTRAL, lines(det, LN, 3, 0.8) + fills(buckles, "#e0e0e0") + soles, key="sh")
    raise KeyError(kind)
