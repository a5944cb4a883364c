#!/usr/bin/env python3
"""Writes the avatar art as SVG sources under assets/art/ and the manifest
assets/art/manifest.json that the avatar viewer and the item catalogue are
generated from.

    python3 tools/art/gen.py          # then tools/art/rasterise.sh

Layout written:
    assets/art/layers/<Part>/<Look>.svg        full-canvas layer (512x1024)
    assets/art/layers/<Part>/<Look>_back.svg   extra layer behind the body (hair)
    assets/art/icons/<Part>/<Look>.svg         128x128 button icon
    assets/art/icons/none.svg                  icon of every "none" look
    assets/art/ui/palette.svg                  colour picker palette (256x64)
    assets/art/previews/*.svg                  a few composed outfits for review
Only the Python standard library is used.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep tools/art free of __pycache__

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from geom import W, H, CX  # noqa: E402
from style import svg_doc, tint_filter, uid  # noqa: E402
import style  # noqa: E402
import figure as fg  # noqa: E402
import clothes as cl  # noqa: E402
import extras as ex  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art")
ICON = 128

# crop boxes (x, y, size) on the canvas for the icons of each part
FACE = (172, 112, 168)
EYES = (190, 130, 132)


class Look:
    def __init__(self, name, build, tint=None, z=None, crop=None):
        self.name, self.build, self.tint, self.z, self.crop = name, build, tint, z, crop


class Part:
    def __init__(self, name, z, colourable, crop, looks, empty=True, context=False, removes=()):
        self.name, self.z, self.colourable, self.crop = name, z, colourable, crop
        self.looks, self.empty, self.context, self.removes = looks, empty, context, list(removes)


def L(name, build, tint=None, **kw):
    return Look(name, build, tint, **kw)


def tattoo_looks(part):
    return [L(part + k, (lambda k=k: ex.tattoo(part, k)), "#2F4A5CFF") for k in ex.TATTOO_SPOTS[part][3]]


def tattoo_crop(part):
    x, y, s, _ = ex.TATTOO_SPOTS[part]
    size = max(70, s * 6)
    return (x - size / 2, y - size / 2, size)


GOLD, SILVER, ROSE = "#E8C36AFF", "#D6DCE4FF", "#E9B1A4FF"

# The bodies' own plain underwear: drawn into the body art, so the first screen shows a
# dressed figure while the outfit's underwear parts stay "none".
BODY_UNDERWEAR = "#F1E7ECFF"


def body_in_underwear(name):
    # A strapless band: it stays under every neckline (halter, strap, sweetheart), where the
    # sports bra it replaces showed its shoulders.
    wear = cl.under_down("UnderDownBasic") + cl.under_up("UnderUpBandeau")
    return fg.body(name) + tinted(wear, BODY_UNDERWEAR)

# Every part in the order in which the outfit record lists them.
PARTS = [
    Part("Body", 10, False, (136, 60, 240), [L(n, (lambda n=n: body_in_underwear(n))) for n in ("Woman1", "Woman2", "Woman3")], empty=False),
    Part("Eye", 22, False, EYES, [L(n, (lambda n=n: fg.eyes(n))) for n in fg.EYE_STYLES], empty=False, context=True),
    Part("EyeShadow", 21, True, EYES, [L("EyeShadowSoft", lambda: fg.eyeshadow("Soft"), "#C99AD6FF"),
                                       L("EyeShadowSmoky", lambda: fg.eyeshadow("Smoky"), "#7D6A80FF"),
                                       L("EyeShadowWing", lambda: fg.eyeshadow("Wing"), "#6FA8D8FF")], context=True),
    Part("EyelashUp", 23, True, EYES, [L("EyelashUpNatural", lambda: fg.lash_up("Natural"), "#2A1E1EFF"),
                                       L("EyelashUpLong", lambda: fg.lash_up("Long"), "#2A1E1EFF"),
                                       L("EyelashUpWing", lambda: fg.lash_up("Wing"), "#2A1E1EFF")], context=True),
    Part("EyelashDown", 24, True, EYES, [L("EyelashDownNatural", lambda: fg.lash_down("Natural"), "#2A1E1EFF"),
                                         L("EyelashDownDoll", lambda: fg.lash_down("Doll"), "#2A1E1EFF"),
                                         L("EyelashDownFine", lambda: fg.lash_down("Fine"), "#2A1E1EFF")], context=True),
    Part("Hair", 60, True, (106, 40, 300), [L(n, (lambda n=n: fg.hair(n)), fg.HAIRS[n]["tint"]) for n in fg.HAIRS], empty=False, context=True),
    Part("Blusher", 20, True, FACE, [L("BlusherRound", lambda: fg.blusher("Round"), "#F28C9CFF"),
                                     L("BlusherSweep", lambda: fg.blusher("Sweep"), "#E9846EFF"),
                                     L("BlusherHeart", lambda: fg.blusher("Heart"), "#F07AA8FF")], context=True),
    Part("Nail", 26, True, (105, 630, 80), [L("nail", lambda: fg.nails("nail"), "#F4A6B8FF"),
                                            L("NailLong", lambda: fg.nails("NailLong"), "#D8364EFF"),
                                            L("NailPointy", lambda: fg.nails("NailPointy"), "#8E5BD0FF")], context=True),
    Part("Lips", 25, True, (206, 200, 100), [L("LipsGloss", lambda: fg.lips("Gloss"), "#E86A86FF"),
                                             L("LipsMatte", lambda: fg.lips("Matte"), "#B8324AFF"),
                                             L("LipsHeart", lambda: fg.lips("Heart"), "#F0808EFF")], context=True),
    Part("Background", 0, False, (0, 0, 512, 1024), [L(n, (lambda n=n: ex.background(n))) for n in ("0default", "1garden", "2room", "3beach")], empty=False),
    Part("Earing", 61, True, (140, 165, 90), [L(n, (lambda n=n: ex.earing(n)), GOLD) for n in ("EaringStud", "EaringHoop", "EaringDrop")], context=True),
    Part("Necklace", 56, True, (196, 240, 120), [L("NecklacePendant", lambda: ex.necklace("NecklacePendant"), GOLD),
                                                 L("NecklacePearls", lambda: ex.necklace("NecklacePearls"), "#FFF6F0FF"),
                                                 L("NecklaceChoker", lambda: ex.necklace("NecklaceChoker"), "#3A2E3AFF")], context=True),
    Part("Bracelet", 53, True, (110, 560, 90), [L(n, (lambda n=n: ex.bracelet(n)), c) for n, c in
                                                (("BraceletBangle", GOLD), ("BraceletBeads", "#8FC9E8FF"), ("BraceletCuff", SILVER))], context=True),
    Part("Bag", 57, True, (60, 290, 240), [L("BagTote", lambda: ex.bag("BagTote"), "#D9A06BFF"),
                                           L("BagClutch", lambda: ex.bag("BagClutch"), "#E05A7AFF", crop=(300, 600, 110)),
                                           L("BagCross", lambda: ex.bag("BagCross"), "#7A8FD0FF", crop=(120, 280, 330))]),
    Part("Shoes", 38, True, (176, 900, 160), [L("ShoesSneaker", lambda: cl.shoes("ShoesSneaker"), "#F2F2F2FF"),
                                               L("ShoesPump", lambda: cl.shoes("ShoesPump"), "#D8334AFF"),
                                               L("ShoesBoot", lambda: cl.shoes("ShoesBoot"), "#8A5A3CFF", z=47, crop=(136, 740, 260)),
                                               L("ShoesSandal", lambda: cl.shoes("ShoesSandal"), "#E7C38AFF")]),
    Part("Bottom", 40, True, (56, 440, 400), [L("BottomJeans", lambda: cl.bottom("BottomJeans"), "#6F8FC8FF", crop=(6, 440, 500)),
                                               L("BottomShorts", lambda: cl.bottom("BottomShorts"), "#E8D7A8FF", crop=(106, 440, 230)),
                                               L("BottomSkirt", lambda: cl.bottom("BottomSkirt"), "#F08FB0FF", crop=(116, 440, 250)),
                                               L("BottomPleated", lambda: cl.bottom("BottomPleated"), "#8E6FC6FF", crop=(96, 440, 340)),
                                               L("BottomMaxi", lambda: cl.bottom("BottomMaxi"), "#7CC7A8FF", crop=(-4, 440, 520))]),
    Part("Cardigan", 48, True, (56, 260, 400), [L("CardiganOpen", lambda: cl.cardigan("CardiganOpen"), "#F2C46BFF"),
                                                 L("CardiganJacket", lambda: cl.cardigan("CardiganJacket"), "#4E5E8AFF"),
                                                 L("CardiganCoat", lambda: cl.cardigan("CardiganCoat"), "#C98A6AFF", crop=(0, 260, 560))]),
    Part("Top", 44, True, (96, 260, 320), [L("TopTee", lambda: cl.top("TopTee"), "#F7F7F7FF"),
                                           L("TopTank", lambda: cl.top("TopTank"), "#9AD0E8FF"),
                                           L("TopBlouse", lambda: cl.top("TopBlouse"), "#F6C6D6FF", crop=(56, 260, 400)),
                                           L("TopCrop", lambda: cl.top("TopCrop"), "#F4D35EFF"),
                                           L("TopSweater", lambda: cl.top("TopSweater"), "#B9A0E0FF", crop=(56, 260, 400))]),
    Part("Sock", 36, True, (146, 700, 220), [L("SockAnkle", lambda: cl.sock("SockAnkle"), "#FFFFFFFF", crop=(176, 860, 160)),
                                             L("SockKnee", lambda: cl.sock("SockKnee"), "#F6F0E6FF", crop=(126, 720, 280)),
                                             L("SockStriped", lambda: cl.sock("SockStriped"), "#F59AB4FF", crop=(126, 700, 300)),
                                             L("SockTights", lambda: cl.sock("SockTights"), "#3A3440FF", crop=(-14, 470, 540))]),
    Part("UnderUp", 32, True, (176, 280, 160), [L(n, (lambda n=n: cl.under_up(n)), c) for n, c in
                                                (("UnderUpBasic", "#F7C9D8FF"), ("UnderUpSport", "#9BD6C4FF"), ("UnderUpBandeau", "#F3E0A8FF"))]),
    Part("UnderDown", 31, True, (166, 450, 180), [L(n, (lambda n=n: cl.under_down(n)), c) for n, c in
                                                  (("UnderDownBasic", "#F7C9D8FF"), ("UnderDownBoy", "#9BD6C4FF"), ("UnderDownHigh", "#F3E0A8FF"))]),
    Part("UnderSwimsuit", 33, True, (96, 270, 360), [L(n, (lambda n=n: cl.swimsuit(n)), c) for n, c in
                                                     (("UnderSwimsuitClassic", "#3FA7D6FF"), ("UnderSwimsuitHalter", "#F26D6DFF"), ("UnderSwimsuitRuffle", "#F4A7C8FF"))],
         removes=("UnderUp", "UnderDown")),
    Part("Accessory", 66, True, (16, 20, 480), [L("AccessoryWings", lambda: ex.accessory("AccessoryWings"), "#CDE8FFFF", z=3),
                                                L("AccessoryTail", lambda: ex.accessory("AccessoryTail"), "#F4F0EAFF", z=3, crop=(256, 400, 240)),
                                                L("AccessoryHalo", lambda: ex.accessory("AccessoryHalo"), "#FFE07AFF", crop=(176, -40, 160))]),
    Part("Glove", 50, True, (60, 420, 300), [L("GloveShort", lambda: ex.glove("GloveShort"), "#F7F7F7FF", crop=(95, 580, 110)),
                                             L("GloveLong", lambda: ex.glove("GloveLong"), "#2C2430FF", crop=(70, 410, 290)),
                                             L("GloveMitten", lambda: ex.glove("GloveMitten"), "#E2544EFF", crop=(95, 580, 110))]),
    Part("Dress", 46, True, (6, 270, 500), [L("DressSun", lambda: cl.dress("DressSun"), "#F7D26AFF"),
                                            L("DressGown", lambda: cl.dress("DressGown"), "#8E7AE0FF", crop=(-100, 270, 712)),
                                            L("DressShirt", lambda: cl.dress("DressShirt"), "#8EC9B4FF"),
                                            L("DressParty", lambda: cl.dress("DressParty"), "#F0709AFF", crop=(56, 260, 440))],
         removes=("Top", "Bottom")),
    Part("Ring", 54, True, (110, 630, 80), [L(n, (lambda n=n: ex.ring(n)), c) for n, c in
                                            (("RingBand", GOLD), ("RingGem", "#9FD8F0FF"), ("RingDouble", SILVER))], context=True),
    Part("Anklet", 39, True, (186, 880, 140), [L(n, (lambda n=n: ex.anklet(n)), c) for n, c in
                                               (("AnkletChain", GOLD), ("AnkletBeads", "#F0A0C0FF"), ("AnkletCharm", SILVER))], context=True),
    Part("Piercing", 62, True, (206, 130, 110), [L(n, (lambda n=n: ex.piercing(n)), SILVER) for n in ("PiercingNose", "PiercingBrow", "PiercingLip")], context=True),
    Part("Postiche", 64, True, (96, 10, 320), [L(n, (lambda n=n: ex.postiche(n)), c) for n, c in
                                               (("PosticheBun", "#8A5A3CFF"), ("PosticheBraid", "#E7BE6EFF"), ("PosticheTail", "#3E2A20FF"))], context=True),
    Part("Belt", 47, True, (166, 400, 180), [L(n, (lambda n=n: ex.belt(n)), c) for n, c in
                                             (("BeltThin", "#6B4A34FF"), ("BeltWide", "#2E2A33FF"), ("BeltChain", GOLD))]),
    Part("AccessoriesHead", 68, True, (86, -10, 340), [L("AccessoriesHeadHat", lambda: ex.acc_head("AccessoriesHeadHat"), "#EED9A8FF"),
                                                       L("AccessoriesHeadTiara", lambda: ex.acc_head("AccessoriesHeadTiara"), GOLD, crop=(176, 10, 160)),
                                                       L("AccessoriesHeadHeadband", lambda: ex.acc_head("AccessoriesHeadHeadband"), "#F07A9AFF"),
                                                       L("AccessoriesHeadBeanie", lambda: ex.acc_head("AccessoriesHeadBeanie"), "#5AA0D8FF"),
                                                       L("AccessoriesHeadBow", lambda: ex.acc_head("AccessoriesHeadBow"), "#E2405EFF", crop=(256, 30, 120))], context=True),
    Part("AccessoriesHandLeft", 70, True, (300, 480, 200), removes=("AccessoriesHandDouble",), looks=[L("AccessoriesHandLeftFlower", lambda: ex.hand_item("AccessoriesHandLeftFlower"), "#F48FB1FF"),
                                                            L("AccessoriesHandLeftIceCream", lambda: ex.hand_item("AccessoriesHandLeftIceCream"), "#F7D8A8FF", crop=(316, 590, 110)),
                                                            L("AccessoriesHandLeftUmbrella", lambda: ex.hand_item("AccessoriesHandLeftUmbrella"), "#7EC8C0FF", crop=(236, 600, 300))]),
    Part("AccessoriesHandRight", 70, True, (0, 270, 220), removes=("AccessoriesHandDouble",), looks=[L("AccessoriesHandRightBalloon", lambda: ex.hand_item_r("AccessoriesHandRightBalloon"), "#E8454FFF", crop=(0, 270, 200)),
                                                           L("AccessoriesHandRightWand", lambda: ex.hand_item_r("AccessoriesHandRightWand"), "#FFD45EFF", crop=(60, 520, 130)),
                                                           L("AccessoriesHandRightLollipop", lambda: ex.hand_item_r("AccessoriesHandRightLollipop"), "#F47FB0FF", crop=(85, 520, 130))]),
    Part("AccessoriesHandDouble", 70, True, (56, 560, 400), removes=("AccessoriesHandLeft", "AccessoriesHandRight"), looks=[L("AccessoriesHandDoubleRope", lambda: ex.hand_double("AccessoriesHandDoubleRope"), "#F2A23AFF"),
                                                             L("AccessoriesHandDoubleGarland", lambda: ex.hand_double("AccessoriesHandDoubleGarland"), "#F6B8D0FF", crop=(96, 600, 320)),
                                                             L("AccessoriesHandDoubleRibbon", lambda: ex.hand_double("AccessoriesHandDoubleRibbon"), "#E2405EFF", crop=(-16, 440, 544))]),
    Part("AccessoriesBody", 49, True, (96, 280, 320), [L("AccessoriesBodySash", lambda: ex.acc_body("AccessoriesBodySash"), "#E2405EFF"),
                                                       L("AccessoriesBodySuspenders", lambda: ex.acc_body("AccessoriesBodySuspenders"), "#5A6A9AFF"),
                                                       L("AccessoriesBodyApron", lambda: ex.acc_body("AccessoriesBodyApron"), "#F9F0E0FF", crop=(76, 280, 400))]),
    Part("AccessoriesNeck", 58, True, (176, 240, 200), [L("AccessoriesNeckScarf", lambda: ex.acc_neck("AccessoriesNeckScarf"), "#E8704EFF"),
                                                        L("AccessoriesNeckBowtie", lambda: ex.acc_neck("AccessoriesNeckBowtie"), "#D8334AFF", crop=(206, 240, 100)),
                                                        L("AccessoriesNeckTie", lambda: ex.acc_neck("AccessoriesNeckTie"), "#3A4E8AFF")]),
    Part("AccessoriesEye", 63, True, (176, 120, 160), [L("AccessoriesEyeGlasses", lambda: ex.acc_eye("AccessoriesEyeGlasses"), "#7A4A3AFF"),
                                                       L("AccessoriesEyeSunglasses", lambda: ex.acc_eye("AccessoriesEyeSunglasses"), "#4A4A5AFF"),
                                                       L("AccessoriesEyeHeart", lambda: ex.acc_eye("AccessoriesEyeHeart"), "#F0608EFF")], context=True),
    Part("AccessoriesFace", 27, True, FACE, [L("AccessoriesFaceFreckles", lambda: ex.acc_face("AccessoriesFaceFreckles"), "#A0664AFF"),
                                             L("AccessoriesFaceMask", lambda: ex.acc_face("AccessoriesFaceMask"), "#9A5AD0FF"),
                                             L("AccessoriesFaceStickers", lambda: ex.acc_face("AccessoriesFaceStickers"), "#FFC23AFF")], context=True),
]
for i, _tp in enumerate(["TattooUpArm", "TattooLowArm", "TattooBody", "TattooNeck", "TattooHead", "TattooUpLeg", "TattooLowLeg", "TattooAnkle"]):
    PARTS.append(Part(_tp, 11 + i, True, tattoo_crop(_tp), tattoo_looks(_tp), context=True))

# Outfit sets: three looks drawn to be worn together, one tint each. The "k<n>-" at the
# start of a name is the set's mark: wearing all three of a set is what the game rewards.
OUTFIT_SETS = [
    # (mark, motif, tint, top, bottom, shoes)
    ("k1-", "Sailor", "#3E5C9AFF", "SailorTop", "SailorSkirt", "SailorShoes"),
    ("k2-", "Garden", "#8FCB92FF", "GardenBlouse", "GardenSkirt", "GardenSandals"),
    ("k3-", "Snow", "#B5506EFF", "SnowSweater", "SnowTrousers", "SnowBoots"),
    ("k4-", "Denim", "#6C8DB8FF", "DenimShirt", "DenimJeans", "DenimSneakers"),
    ("k5-", "Tennis", "#F3EBB0FF", "TennisPolo", "TennisSkirt", "TennisShoes"),
    ("k6-", "Party", "#D45AB4FF", "PartyTop", "PartySkirt", "PartyHeels"),
    ("k7-", "Beach", "#45BFCBFF", "BeachTank", "BeachShorts", "BeachSandals"),
    ("k8-", "Autumn", "#C2692FFF", "AutumnSweater", "AutumnSkirt", "AutumnBoots"),
    ("k9-", "Ballet", "#F5B8C6FF", "BalletTop", "BalletTutu", "BalletFlats"),
    ("k10-", "Rock", "#5A4D6EFF", "RockTop", "RockTrousers", "RockBoots"),
]
# Where a set's bottom or shoes need more of the canvas in their icon than a skirt or a shoe:
# trousers and long skirts, boots (worn over trousers, or under a skirt), shoes with ribbons.
SET_BOTTOM_CROPS = {"Snow": (6, 440, 500), "Denim": (6, 440, 500), "Rock": (6, 440, 500), "Autumn": (56, 440, 400)}
SET_SHOES = {"Snow": {"z": 47, "crop": (136, 740, 260)}, "Rock": {"z": 47, "crop": (136, 740, 260)},
             "Autumn": {"crop": (136, 740, 260)}, "Ballet": {"crop": (156, 860, 200)}}


def add_outfit_sets(parts):
    by_name = {p.name: p for p in parts}
    for mark, motif, tint, top, bottom, shoes in OUTFIT_SETS:
        by_name["Top"].looks.append(L(mark + top, (lambda m=motif: cl.set_top(m)), tint, crop=(56, 260, 400)))
        by_name["Bottom"].looks.append(L(mark + bottom, (lambda m=motif: cl.set_bottom(m)), tint,
                                         crop=SET_BOTTOM_CROPS.get(motif, (96, 440, 340))))
        boot = SET_SHOES.get(motif, {})
        by_name["Shoes"].looks.append(L(mark + shoes, (lambda m=motif: cl.set_shoes(m)), tint, **boot))
        for k, part in enumerate(("Top", "Bottom", "Shoes")):
            by_name[part].looks[-1].in_set = (int(mark[1:-1]) * 3 + k) * 3


add_outfit_sets(PARTS)


class set_ids:
    """The outfit sets' SVG ids come from a range of their own (far above the ones the other
    looks, icons and previews use), and each set look, icon and preview from its own block of
    that range, so adding a set leaves every other file as it was and rasterising redoes only
    the new looks."""
    BLOCK = 200

    def __init__(self, slot=None):
        self.slot = slot

    def __enter__(self):
        if self.slot is not None:
            self.saved, style._uid[0] = style._uid[0], 100000 + self.slot * set_ids.BLOCK

    def __exit__(self, *exc):
        if self.slot is not None:
            assert style._uid[0] < 100000 + (self.slot + 1) * set_ids.BLOCK, "a set look used more ids than its block"
            style._uid[0] = self.saved


def set_slot(lk, kind):
    """The id block of a set look's layer (kind 0), its icon (1) or a set preview (2)."""
    n = getattr(lk, "in_set", None)
    return None if n is None else n * 3 + kind


DEFAULTS = {"Body": "Woman1", "Eye": "Shine", "Hair": "Hair1", "Nail": "nail", "Background": "0default"}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            old = fh.read()
    if old != text:  # keep mtimes of unchanged files so rasterising skips them
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)


def tinted(content, tint):
    if not tint or tint.upper() == "#FFFFFFFF":
        return content
    fid = uid("tint")
    return f"<defs>{tint_filter(fid, tint)}</defs><g filter=\"url(#{fid})\">{content}</g>"


def icon_svg(content, crop, context_svg=""):
    x, y, *s = crop
    if len(s) == 1:
        w = h = s[0]
        par = "xMidYMid meet"
    else:
        w, h = s
        par = "xMidYMid slice"
    inner = f'<svg x="8" y="8" width="{ICON - 16}" height="{ICON - 16}" viewBox="{x:.1f} {y:.1f} {w:.1f} {h:.1f}" preserveAspectRatio="{par}" overflow="hidden">{context_svg}{content}</svg>'
    bg = f'<rect x="2" y="2" width="{ICON - 4}" height="{ICON - 4}" rx="22" fill="#fbf6fd" stroke="#e2d6ee" stroke-width="3"/>'
    return svg_doc(bg + inner, ICON, ICON)


def none_icon():
    c = ICON / 2
    return svg_doc(f'<rect x="2" y="2" width="{ICON - 4}" height="{ICON - 4}" rx="22" fill="#fbf6fd" stroke="#e2d6ee" stroke-width="3"/>'
                   f'<circle cx="{c}" cy="{c}" r="30" fill="none" stroke="#c9b8da" stroke-width="8"/>'
                   f'<path d="M{c - 21} {c + 21}L{c + 21} {c - 21}" stroke="#c9b8da" stroke-width="8" stroke-linecap="round"/>', ICON, ICON)


def palette_svg():
    w, h = 256, 64
    hues = "".join(f'<stop offset="{i / 12:.4f}" stop-color="{c}"/>' for i, c in enumerate(
        ["#ff0000", "#ff8000", "#ffff00", "#80ff00", "#00ff00", "#00ff80", "#00ffff", "#0080ff", "#0000ff", "#8000ff", "#ff00ff", "#ff0080", "#ff0000"]))
    return svg_doc(
        f'<defs><linearGradient id="hue" x1="0" x2="1">{hues}</linearGradient>'
        f'<linearGradient id="tw" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff"/><stop offset="0.5" stop-color="#fff" stop-opacity="0"/></linearGradient>'
        f'<linearGradient id="tb" x1="0" y1="0" x2="0" y2="1"><stop offset="0.5" stop-color="#000" stop-opacity="0"/><stop offset="1" stop-color="#000"/></linearGradient>'
        f'<linearGradient id="grey" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#000"/></linearGradient></defs>'
        f'<rect width="240" height="{h}" fill="url(#hue)"/><rect width="240" height="{h}" fill="url(#tw)"/><rect width="240" height="{h}" fill="url(#tb)"/>'
        f'<rect x="240" width="16" height="{h}" fill="url(#grey)"/>', w, h)


def coin_svg():
    s = 64
    return svg_doc(f'<circle cx="32" cy="32" r="28" fill="#F4C542" stroke="#B8860B" stroke-width="4"/>'
                   f'<circle cx="32" cy="32" r="18" fill="none" stroke="#D9A520" stroke-width="3"/>'
                   f'<path d="M26 22h12v20H26z" fill="#FBE08A" opacity="0.9"/>', s, s)


def gem_svg():
    s = 64
    return svg_doc('<path d="M12 24L22 10h20l10 14L32 56z" fill="#7FD3F7" stroke="#2B7FB8" stroke-width="4" stroke-linejoin="round"/>'
                   '<path d="M12 24h40M22 10l10 46M42 10L32 56" fill="none" stroke="#2B7FB8" stroke-width="2.5" opacity="0.7"/>', s, s)


def build_all():
    """Builds every look once: {(part, look): (main_svg, back_svg or None)}."""
    out = {}
    for p in PARTS:
        for lk in p.looks:
            with set_ids(set_slot(lk, 0)):
                r = lk.build()
            out[(p.name, lk.name)] = r if isinstance(r, tuple) else (r, None)
    return out


def main():
    built = build_all()
    context = built[("Body", "Woman1")][0]
    face_context = context + built[("Eye", "Shine")][0]
    manifest = {
        "canvas": {"width": W, "height": H},
        "icon_size": ICON,
        "palette": "ui/palette.png",
        "none_icon": "icons/none.png",
        "note": "Paths are relative to assets/sprites. Layers stack by z (higher in front). "
                "A colourable look is drawn light and neutral; the engine multiplies it by a tint, "
                "'tint' being the look's own default colour (#RRGGBBAA). 'extra' lists further layers "
                "of the same look (for instance hair behind the body), tinted like the main one. "
                "HandLeft and HandRight are the avatar's own hands: HandLeft is on the image's right.",
        "parts": [],
    }
    def write_icon(p, lk, main_svg, back_svg):
        tint = lk.tint if p.colourable else None
        ctx = "" if not p.context or p.name == "Body" else (context if p.name == "Eye" else face_context)
        content = (tinted(back_svg, tint) if back_svg else "") + ctx + tinted(main_svg, tint)
        write(os.path.join(ART, "icons", p.name, lk.name + ".svg"), icon_svg(content, lk.crop or p.crop))

    for p in PARTS:
        entry = {"part": p.name, "default": DEFAULTS.get(p.name, "none"), "colourable": p.colourable,
                 "z": p.z, "removes": p.removes, "looks": []}
        if p.empty:
            entry["looks"].append({"name": "none", "sprite": None, "icon": "icons/none.png",
                                   "colourable": False, "z": p.z})
        for lk in p.looks:
            main_svg, back_svg = built[(p.name, lk.name)]
            z = lk.z if lk.z is not None else p.z
            rel = f"layers/{p.name}/{lk.name}"
            write(os.path.join(ART, rel + ".svg"), svg_doc(main_svg))
            item = {"name": lk.name, "sprite": rel + ".png", "icon": f"icons/{p.name}/{lk.name}.png",
                    "colourable": p.colourable, "z": z}
            if p.colourable:
                item["tint"] = lk.tint or "#FFFFFFFF"
            if back_svg:
                write(os.path.join(ART, rel + "_back.svg"), svg_doc(back_svg))
                item["extra"] = [{"sprite": rel + "_back.png", "z": 4, "colourable": p.colourable}]
            entry["looks"].append(item)
            with set_ids(set_slot(lk, 1)):
                write_icon(p, lk, main_svg, back_svg)
        manifest["parts"].append(entry)
    assert len(manifest["parts"]) == 46, len(manifest["parts"])
    write(os.path.join(ART, "icons", "none.svg"), none_icon())
    write(os.path.join(ART, "ui", "palette.svg"), palette_svg())
    write(os.path.join(ART, "ui", "coin.svg"), coin_svg())
    write(os.path.join(ART, "ui", "gem.svg"), gem_svg())
    write(os.path.join(ART, "manifest.json"), json.dumps(manifest, indent=1) + "\n")
    write_previews(built)
    n = sum(len(p.looks) for p in PARTS)
    print(f"{len(PARTS)} parts, {n} looks written under {ART}")


PREVIEWS = {
    "casual": {"Background": "1garden", "Body": "Woman1", "Hair": "Hair1", "Eye": "Shine", "EyelashUp": "EyelashUpNatural",
               "Blusher": "BlusherRound", "Lips": "LipsGloss", "Top": "TopTee", "Bottom": "BottomJeans", "Shoes": "ShoesSneaker",
               "Bag": "BagCross", "Earing": "EaringStud", "Nail": "nail", "AccessoriesHandLeft": "AccessoriesHandLeftFlower"},
    "party": {"Background": "0default", "Body": "Woman2", "Hair": "Hair2", "Eye": "EyeGreen", "EyelashUp": "EyelashUpLong",
              "EyelashDown": "EyelashDownDoll", "EyeShadow": "EyeShadowSoft", "Lips": "LipsMatte", "Dress": "DressParty",
              "Shoes": "ShoesPump", "Necklace": "NecklacePendant", "Bracelet": "BraceletBangle", "Earing": "EaringDrop",
              "AccessoriesHead": "AccessoriesHeadTiara", "Nail": "NailLong", "TattooUpArm": "TattooUpArmStar",
              "Belt": "BeltThin"},
    "winter": {"Background": "2room", "Body": "Woman3", "Hair": "Hair3", "Eye": "EyeDoll", "EyelashUp": "EyelashUpWing",
               "Blusher": "BlusherSweep", "Lips": "LipsHeart", "Top": "TopSweater", "Bottom": "BottomPleated",
               "Sock": "SockStriped", "Shoes": "ShoesBoot", "Cardigan": "CardiganCoat", "AccessoriesNeck": "AccessoriesNeckScarf",
               "Glove": "GloveMitten", "AccessoriesHead": "AccessoriesHeadBeanie", "Nail": "nail"},
    "beach": {"Background": "3beach", "Body": "Woman1", "Hair": "Hair8", "Eye": "EyeBlue", "EyelashUp": "EyelashUpNatural",
              "UnderSwimsuit": "UnderSwimsuitRuffle", "Shoes": "ShoesSandal", "AccessoriesEye": "AccessoriesEyeSunglasses",
              "AccessoriesHead": "AccessoriesHeadHat", "Anklet": "AnkletCharm", "AccessoriesHandLeft": "AccessoriesHandLeftIceCream",
              "TattooAnkle": "TattooAnkleStar", "AccessoriesFace": "AccessoriesFaceFreckles", "Nail": "NailPointy"},
    "fantasy": {"Background": "0default", "Body": "Woman2", "Hair": "Hair7", "Eye": "EyeStar", "EyelashUp": "EyelashUpLong",
                "Blusher": "BlusherHeart", "Lips": "LipsGloss", "Dress": "DressGown", "Accessory": "AccessoryWings",
                "AccessoriesHandRight": "AccessoriesHandRightWand", "Necklace": "NecklacePearls", "Glove": "GloveLong",
                "Shoes": "ShoesPump", "AccessoriesFace": "AccessoriesFaceStickers", "Nail": "nail"},
    "street": {"Background": "2room", "Body": "Woman3", "Hair": "Hair5", "Eye": "EyeHazel", "EyelashUp": "EyelashUpNatural",
               "Top": "TopCrop", "Bottom": "BottomShorts", "Sock": "SockTights", "Shoes": "ShoesSneaker", "Cardigan": "CardiganJacket",
               "AccessoriesEye": "AccessoriesEyeGlasses", "Bag": "BagTote", "Piercing": "PiercingBrow", "Earing": "EaringHoop",
               "AccessoriesHandRight": "AccessoriesHandRightBalloon", "TattooLowLeg": "TattooLowLegMoon", "Nail": "NailLong"},
}

# One review composite per outfit set, on the three bodies in turn.
for _i, (_mark, _motif, _tint, _top, _bottom, _shoes) in enumerate(OUTFIT_SETS):
    PREVIEWS["set-" + _motif.lower()] = {"Background": "0default", "Body": "Woman%d" % (_i % 3 + 1), "Hair": "Hair%d" % ((_i + 3) % 8 + 1),
                                         "Eye": "Shine", "Nail": "nail", "Top": _mark + _top, "Bottom": _mark + _bottom,
                                         "Shoes": _mark + _shoes}


def write_previews(built):
    by_name = {p.name: p for p in PARTS}
    for title, outfit in PREVIEWS.items():
        top = next((x for x in by_name["Top"].looks if x.name == outfit.get("Top")), None)
        with set_ids(set_slot(top, 2) if title.startswith("set-") else None):
            layers = []
            for part, look in outfit.items():
                p = by_name[part]
                lk = next(x for x in p.looks if x.name == look)
                main_svg, back_svg = built[(part, look)]
                z = lk.z if lk.z is not None else p.z
                tint = lk.tint if p.colourable else None
                layers.append((z, tinted(main_svg, tint)))
                if back_svg:
                    layers.append((4, tinted(back_svg, tint)))
            layers.sort(key=lambda t: t[0])
            write(os.path.join(ART, "previews", title + ".svg"), svg_doc("".join(c for _, c in layers)))
    # every look of every part on one sheet would be too big; a sheet of the bodies and hairs
    sheet = []
    hairs = list(fg.HAIRS)
    for i, hname in enumerate(hairs):
        body = ["Woman1", "Woman2", "Woman3"][i % 3]
        m, b = built[("Hair", hname)]
        tint = next(x for x in by_name["Hair"].looks if x.name == hname).tint
        c = tinted(b, tint) + built[("Body", body)][0] + built[("Eye", "Shine")][0] + tinted(m, tint)
        sheet.append(f'<svg x="{(i % 4) * 256}" y="{(i // 4) * 300}" width="256" height="300" viewBox="96 20 320 375">{c}</svg>')
    write(os.path.join(ART, "previews", "hairs.svg"),
          svg_doc('<rect width="1024" height="600" fill="#f4eefa"/>' + "".join(sheet), 1024, 600))


if __name__ == "__main__":
    main()
