"""The avatar's looks as the game sees them: read from the art manifest, grouped into the
dress-up screen's tabs, priced for the market. Shared by the item and scene generators."""

import json
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
MANIFEST = os.path.join(ROOT, "assets", "art", "manifest.json")

# Tabs of the dress-up screen, left to right, and the parts each one edits.
TABS = [
    ("body", ["Body", "Nail"]),
    ("face", ["Eye", "EyeShadow", "EyelashUp", "EyelashDown", "Blusher", "Lips", "AccessoriesFace"]),
    ("hair", ["Hair", "Postiche", "AccessoriesHead"]),
    ("tops", ["Top", "Cardigan", "UnderUp", "Glove"]),
    ("bottoms", ["Bottom", "UnderDown", "Belt"]),
    ("dresses", ["Dress", "UnderSwimsuit", "AccessoriesBody"]),
    ("shoes", ["Shoes", "Sock", "Anklet"]),
    ("accessories", ["Accessory", "Bag", "AccessoriesHandLeft", "AccessoriesHandRight",
                     "AccessoriesHandDouble", "AccessoriesNeck", "AccessoriesEye"]),
    ("jewellery", ["Earing", "Necklace", "Bracelet", "Ring", "Piercing"]),
    ("tattoos", ["TattooUpArm", "TattooLowArm", "TattooBody", "TattooNeck", "TattooHead",
                 "TattooUpLeg", "TattooLowLeg", "TattooAnkle"]),
    ("background", ["Background"]),
]

# What a new player owns besides the default outfit's looks.
STARTER_LOOKS = ["TopTee", "BottomJeans", "ShoesSneaker", "Hair2", "LipsGloss"]
START_COINS = 500
START_GEMS = 20
# What the market holds to buy looks back from players.
MARKET_COINS = 100000
MARKET_GEMS = 1000
GEM_PRICE = 25       # coins for one gem in the shop

# Price of a look: coins by tab, gems for the fancy tabs' every third look.
COIN_PRICE = {"body": 300, "face": 40, "hair": 120, "tops": 80, "bottoms": 70, "dresses": 150,
              "shoes": 60, "accessories": 50, "jewellery": 90, "tattoos": 30, "background": 100}
GEM_TABS = {"jewellery", "accessories", "dresses"}


def load_manifest():
    with open(MANIFEST, encoding="utf-8") as f:
        return json.load(f)


def tab_of(part):
    for tab, parts in TABS:
        if part in parts:
            return tab
    raise KeyError(part)


def wearable_looks(manifest):
    """(part record, look record) for every look that draws something, in manifest order."""
    for part in manifest["parts"]:
        for look in part["looks"]:
            if look.get("sprite"):
                yield part, look


def default_looks(manifest):
    return {part["default"] for part in manifest["parts"] if part["default"] != "none"}


def price_of(part, index):
    """(currency, amount) of the index-th wearable look of a part (0-based)."""
    tab = tab_of(part)
    if tab in GEM_TABS and index % 3 == 2:
        return "Gem", 5 + 2 * (index // 3)
    return "Coin", COIN_PRICE[tab] + 10 * index


def prices(manifest):
    """{look name: (currency, amount)} for every wearable look, as the market sells it."""
    out, index_in_part = {}, {}
    for part, look in wearable_looks(manifest):
        i = index_in_part.get(part["part"], 0)
        index_in_part[part["part"]] = i + 1
        out[look["name"]] = price_of(part["part"], i)
    return out


# What the screen calls each part (grid sub-group labels, the colour panel's title). Each
# title is a row of assets/lang/translations.csv.
PART_TITLES = {
    "Body": "Body", "Eye": "Eyes", "EyeShadow": "Eye shadow", "EyelashUp": "Upper lashes",
    "EyelashDown": "Lower lashes", "Hair": "Hair", "Blusher": "Blusher", "Nail": "Nails", "Lips": "Lips",
    "Background": "Background", "Earing": "Earrings", "Necklace": "Necklaces", "Bracelet": "Bracelets",
    "Bag": "Bags", "Shoes": "Shoes", "Bottom": "Bottoms", "Cardigan": "Cardigans", "Top": "Tops",
    "Sock": "Socks", "UnderUp": "Bras", "UnderDown": "Briefs", "UnderSwimsuit": "Swimsuits",
    "Accessory": "Wings and more", "Glove": "Gloves", "Dress": "Dresses", "Ring": "Rings",
    "Anklet": "Anklets", "Piercing": "Piercings", "Postiche": "Hair pieces", "Belt": "Belts",
    "AccessoriesHead": "Hats and headbands", "AccessoriesHandLeft": "Left hand",
    "AccessoriesHandRight": "Right hand", "AccessoriesHandDouble": "Both hands",
    "AccessoriesBody": "Sashes and aprons", "AccessoriesNeck": "Scarves and ties",
    "AccessoriesEye": "Glasses", "AccessoriesFace": "Face details", "TattooUpArm": "Upper arm",
    "TattooLowArm": "Forearm", "TattooBody": "Belly", "TattooNeck": "Neck", "TattooHead": "Temple",
    "TattooUpLeg": "Thigh", "TattooLowLeg": "Calf", "TattooAnkle": "Ankle",
}


def words(name):
    """'AccessoriesHandLeftFlower' -> 'Accessories Hand Left Flower' (for descriptions)."""
    out = ""
    for i, ch in enumerate(name):
        if ch.isupper() and i and not name[i - 1].isupper():
            out += " "
        out += ch
    return out.strip()


def check(manifest):
    parts = [p["part"] for p in manifest["parts"]]
    tabbed = [p for _, ps in TABS for p in ps]
    if sorted(parts) != sorted(tabbed):
        raise SystemExit("tabs and manifest parts differ: %s" % sorted(set(parts) ^ set(tabbed)))
    names = [l["name"] for _, l in wearable_looks(manifest)]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise SystemExit("look names must be unique (they are item names): %s" % sorted(dup))
    for look in STARTER_LOOKS:
        if look not in names:
            raise SystemExit("starter look %s is not in the manifest" % look)
    check_outfit_sets(manifest)


SET_PARTS = ("Top", "Bottom", "Shoes")


def check_outfit_sets(manifest):
    """A look marked "k<n>-" belongs to outfit set n, rewarded when its top, bottom and shoes are
    worn together: each set needs exactly one look of each of those parts, and no other part
    may carry a mark (it would count towards nothing)."""
    sets = {}
    for part, look in wearable_looks(manifest):
        name = look["name"]
        mark = name.split("-", 1)[0] if "-" in name else ""
        is_mark = len(mark) > 1 and mark[0] == "k" and mark[1:].isdigit()
        # the game finds a mark anywhere in a name, so one may only stand at its start
        if re.search(r"k\d+-", name[len(mark) + 1:] if is_mark else name):
            raise SystemExit("look %s carries a set mark inside its name" % name)
        if not is_mark:
            continue
        if part["part"] not in SET_PARTS:
            raise SystemExit("look %s carries a set mark but is no top, bottom or shoes" % name)
        sets.setdefault(int(mark[1:]), {}).setdefault(part["part"], []).append(name)
    for n, parts in sorted(sets.items()):
        if not 1 <= n <= 10:
            raise SystemExit("outfit set %d: sets are numbered 1 to 10" % n)
        for p in SET_PARTS:
            if len(parts.get(p, [])) != 1:
                raise SystemExit("outfit set %d needs exactly one %s, has %s" % (n, p, parts.get(p, [])))
    return sets
