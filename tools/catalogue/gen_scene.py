#!/usr/bin/env python3
"""Writes the dress-up scene, assets/scenes/dressup.json, from the art manifest.

Layout written for a 1280x720 canvas (fit_screen makes it fit every screen, portrait phones
included): the avatar drawn by sprite renderers in the middle (one
selector per part and depth, in draw order, each with one child per look), the chosen look's
name under her feet; on the left the category tabs (the open one marked) and, per tab, a
scrolling grid of part buttons in one labelled section per part, with a scroll thumb; each
button marks the worn look and shows the price of a look not owned; on the right undo, redo
(disabled without a step), reset (asks first), save, the coin and gem balances and the colour
panel, with the language dropdown in the top right corner; the cart, reset and "outfit saved"
panels open over everything, and the message banners over those.

Every label goes through the language system: the Dil object translates each loaded label from
assets/lang/translations.csv when a language is chosen (each text of this screen needs a row
there, in all four languages), and converts the fonts for Arabic.

The message bullets "MessageBoxWarning", "MessageBoxError" and "MessageBoxSuccess" show their
own text (translated) on the message banner every screen places (the template written by
gen_shop.py), at the bottom of the avatar area, clear of her head.

Run: python3 tools/catalogue/gen_scene.py [--out FILE] [--without-market] [--without-events]
     [--without-lang]"""

import argparse
import json
import os

import catalogue as cat
import gen_social

LEFT_W = 460          # width of the tabs + grid panel
TAB_W = 130
RIGHT_W = 300
BUTTON = 96           # part button cell
LANG_H = 32           # language dropdown row at the top of the right panel

# The language dropdown: option i is column i of the translation table; each option has a row
# of its own that keeps it as written, so the names stay in their own language.
LANGUAGES = ["English - EN", "Türkçe - TR", "Español - ES", "العربية - AR"]
ARABIC = 3

# Labels that code fills in the current language itself (the language system leaves them).
DIL_IGNORE = {"type": "Loom.DIL.DilIgnore"}

# Hair styles whose locks fall over the ears: earrings go behind the hair with them.
HAIR_OVER_EARS = ["Hair1", "Hair2", "Hair3", "Hair7", "Hair8"]
# Hair pieces are tinted with the hair, so they always match it.
TINTED_LIKE = {"Postiche": "Hair"}

# Preset colours under the palette.
PRESETS = ["#2A1E1EFF", "#8A5A3CFF", "#E7BE6EFF", "#F7F7F7FF", "#E8454FFF", "#F48FB1FF",
           "#7EC8C0FF", "#5AA0D8FF", "#8E6FC6FF"]
CURRENCY_ICON = {"Coin": "sprites/ui/coin", "Gem": "sprites/ui/gem"}


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def text(t, size=20, color="#3A2440FF", align="MiddleCenter"):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align}


def image(color="#FFFFFFFF", sprite=None, raycast=True):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"asset": sprite}
    return c


def call(target, method, arg=None, component=None):
    ref = {"component": target, "type": component} if component else {"object": target}
    c = {"target": ref, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def label_button(name, caption, anchor, pos, size, on_click, color="#FFFFFFFF"):
    return {"name": name, "transform": rect(anchor, anchor, pos, size),
            "components": [image(color), {"type": "Button", "onClick": on_click}],
            "children": [{"name": "Text", "transform": rect((0, 0), (1, 1)),
                          "components": [dict(text(caption, 20), raycastTarget=False)]}]}


# ---- the avatar -------------------------------------------------------------------------

def avatar(manifest):
    """Selectors in draw order. A look drawn at another depth than its part (wings behind the
    body, boots over the anklets) and a part's extra layers (hair behind the body) get
    selectors of their own at their depth, bound to the same part, so the layers stack as
    drawn. Every selector holds a child for every look, so each refresh selects by name."""
    layers = []  # (z, order, selector object)
    for order, part in enumerate(manifest["parts"]):
        name = part["part"]
        by_z = {}  # z -> {look: [(piece name, sprite, tint source)]}
        for look in part["looks"]:
            if look.get("sprite"):
                by_z.setdefault(look.get("z", part["z"]), {}).setdefault(look["name"], []).append(
                    (None, look["sprite"], look))
            for k, extra in enumerate(look.get("extra") or []):
                by_z.setdefault(extra["z"], {}).setdefault(look["name"], []).append(
                    ("%s_layer%d" % (look["name"], k), extra["sprite"], extra if "tint" in extra else look))
        by_z.setdefault(part["z"], {})
        for z, pieces in by_z.items():
            kids = []
            for look in part["looks"]:
                kid = {"name": look["name"], "active": look["name"] == part["default"]}
                own = [pc for pc in pieces.get(look["name"], []) if pc[0] is None]
                more = [pc for pc in pieces.get(look["name"], []) if pc[0] is not None]
                if own:
                    kid["components"] = piece(name, own[0][1], own[0][2])
                if more:
                    kid["children"] = [{"name": n, "components": piece(name, sp, src)} for n, sp, src in more]
                kids.append(kid)
            if z == part["z"]:
                sel_name = name
            else:
                sel_name = "%sBack" % name if z < part["z"] else "%sFront" % name
                if sum(1 for zz in by_z if (zz < part["z"]) == (z < part["z"]) and zz != part["z"]) > 1:
                    sel_name += str(z)
            comps = [{"type": "GirlDataChildSelector", "property": name}]
            if name == "Earing" and z == part["z"]:
                comps.append({"type": "GirlLayerSwitch", "property": "Hair", "values": HAIR_OVER_EARS,
                              "pivot": {"object": "/Avatar/Hair"}})
            layers.append((z, order, {"name": sel_name, "components": comps, "children": kids}))
    layers.sort(key=lambda l: (l[0], l[1]))
    keeper = {"type": "GirlOutfitKeeper", "storage": {"asset": "SavedOutfit"}}
    return {"name": "Avatar", "components": [{"type": "GirlViewer"}, keeper], "children": [l[2] for l in layers]}


LOOK_TINTS = {}  # part -> {look: default tint}, filled from the manifest by build()


def piece(part, sprite, look):
    comps = [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/" + os.path.splitext(sprite)[0]},
              "color": look.get("tint", "#FFFFFFFF")}]
    if look.get("colourable"):
        comps.append({"type": "GirlPartColorable", "Propery": TINTED_LIKE.get(part, part)})
        if part in TINTED_LIKE:
            comps.append({"type": "GirlTintFollower", "property": TINTED_LIKE[part],
                          "tints": LOOK_TINTS.get(TINTED_LIKE[part], {})})
    return comps


# ---- the screen -------------------------------------------------------------------------

def part_button(part, look, prices):
    name = look["name"] if look["name"] != "none" else "none" + part["part"]
    icon = os.path.splitext(look["icon"])[0]
    sets = {"Icon:Image.sprite": {"asset": "sprites/" + icon},
            "GirlDataEditor.Property": part["part"],
            "GirlDataEditor.Value": look["name"],
            # Clearing a part takes nothing else off.
            "GirlDataEditor.removes": part.get("removes", []) if look["name"] != "none" else []}
    if look["name"] in prices:
        # The lock of an unowned look is its price tag.
        currency, amount = prices[look["name"]]
        sets["Lock/Text:Text.text"] = "%d" % amount
        sets["Lock/Icon:Image.sprite"] = {"asset": CURRENCY_ICON[currency]}
    return {"template": "PartButton", "name": name, "set": sets}


def part_button_template():
    # The palette is shown first so that a part without colourable pieces can hide the colour
    # panel again (GirlColorManager.SetFor runs in the button's own click handler, after these).
    # "Worn" is a frame behind the icon, shown while the avatar wears the look; "Lock" is the
    # price tag of a look the player does not own.
    return {"name": "PartButton", "transform": rect((0, 1), (0, 1), (0, 0), (BUTTON, BUTTON)),
            "components": [image("#FFFFFFFF"),
                           {"type": "Button", "onClick": [call("/Canvas/Right/ColorPanel/Palette", "SetActive", True),
                                                          call("/Canvas/Right/ColorPanel/Presets", "SetActive", True)]},
                           {"type": "GirlDataEditor"}],
            "children": [
                {"name": "Worn", "active": False, "transform": rect((0, 0), (1, 1)),
                 "components": [image("#E2568CFF", raycast=False)]},
                {"name": "Icon", "transform": rect((0, 0), (1, 1), (0, 0), (-8, -8)),
                 "components": [image("#FFFFFFFF", raycast=False)]},
                {"name": "Lock", "active": False, "transform": rect((1, 0), (1, 0), (-31, 14), (58, 24)),
                 "components": [image("#5A3C6EE6", raycast=False)],
                 "children": [
                     {"name": "Icon", "transform": rect((0, 0.5), (0, 0.5), (12, 0), (18, 18)),
                      "components": [image("#FFFFFFFF", raycast=False)]},
                     {"name": "Text", "transform": rect((0, 0), (1, 1), (11, 0), (-24, 0)),
                      "components": [dict(text("", 15, "#FFFFFFFF"), raycastTarget=False)]}]}]}


SECTION_LABEL_H = 30


def grid_sections(tab, parts, by_part, prices):
    """The tab's looks, one labelled section per part, stacked from the top of the content;
    returns (sections, content height)."""
    out, y = [], 0
    for p in parts:
        looks = by_part[p]["looks"]
        rows = (len(looks) + 2) // 3
        h = SECTION_LABEL_H + 6 + 104 * rows
        out.append({"name": "Section_" + p, "transform": rect((0, 1), (1, 1), (0, -y), (0, h), (0.5, 1)),
                    "children": [
                        {"name": "Label", "transform": rect((0, 1), (1, 1), (0, -SECTION_LABEL_H / 2), (-12, SECTION_LABEL_H)),
                         "components": [dict(text(cat.PART_TITLES[p], 17, "#7A4A78FF", "MiddleLeft"), raycastTarget=False)]},
                        {"name": "Grid", "transform": rect((0, 0), (1, 1), (0, -SECTION_LABEL_H / 2), (0, -SECTION_LABEL_H)),
                         "components": [{"type": "GridLayoutGroup", "cellSize": [BUTTON, BUTTON],
                                         "spacing": [8, 8], "constraint": "FixedColumnCount", "constraintCount": 3,
                                         "padding": {"left": 6, "right": 6, "top": 4, "bottom": 4}}],
                         "children": [part_button(by_part[p], look, prices) for look in looks]}]})
        y += h
    return out, y + 10


def scroll_track(tab):
    """A thin track at the panel's right edge with a thumb as long as the visible share."""
    return {"name": "ScrollTrack", "transform": rect((1, 0), (1, 1), (-5, 0), (6, -16)),
            "components": [image("#EAD6E6FF", raycast=False)],
            "children": [{"name": "Thumb", "transform": rect((0, 0.5), (1, 1)),
                          "components": [image("#B07AAEFF", raycast=False)]}]}


def tab_panels(manifest):
    by_part = {p["part"]: p for p in manifest["parts"]}
    prices = cat.prices(manifest)
    panels = []
    for i, (tab, parts) in enumerate(cat.TABS):
        sections, height = grid_sections(tab, parts, by_part, prices)
        base = "/Canvas/Left/Panels/%s" % tab
        panels.append({
            "name": tab, "active": i == 3,  # the tops tab is open first
            "transform": rect((0, 0), (1, 1)),
            "components": [image("#FFF7FBFF"),
                           {"type": "ScrollRect", "content": {"object": base + "/Viewport/Content"},
                            "viewport": {"object": base + "/Viewport"},
                            "horizontal": False, "vertical": True},
                           {"type": "ScrollHint", "scroll": {"component": base, "type": "ScrollRect"},
                            "track": {"component": base + "/ScrollTrack", "type": "RectTransform"},
                            "thumb": {"component": base + "/ScrollTrack/Thumb", "type": "RectTransform"}}],
            "children": [{"name": "Viewport", "transform": rect((0, 0), (1, 1), (-4, 0), (-16, -8)),
                          "components": [{"type": "RectMask2D"}, image("#FFFFFF00")],
                          "children": [{"name": "Content", "transform": rect((0, 1), (1, 1), (0, 0), (0, height), (0.5, 1)),
                                        "children": sections}]},
                         scroll_track(tab)]})
    return panels


def tabs():
    """One button per tab; the open tab's button is marked (a darker face and a bar on the side
    of the grid) by its "Selected" child."""
    out = []
    n = len(cat.TABS)
    h = 720 / n
    for i, (tab, _) in enumerate(cat.TABS):
        clicks = [call("/Canvas/Left/Panels/" + other, "SetActive", other == tab) for other, _ in cat.TABS]
        clicks += [call("/Canvas/Left/Tab_%s/Selected" % other, "SetActive", other == tab) for other, _ in cat.TABS]
        b = label_button("Tab_" + tab, tab.capitalize(), (0, 1), (TAB_W / 2, -h / 2 - i * h), (TAB_W - 6, h - 6),
                         clicks, "#F2C9DDFF")
        b["children"].insert(0, {"name": "Selected", "active": i == 3, "transform": rect((0, 0), (1, 1)),
                                 "components": [image("#D98AB4FF", raycast=False)],
                                 "children": [{"name": "Bar", "transform": rect((1, 0), (1, 1), (0, 0), (6, 0)),
                                               "components": [image("#9C4F86FF", raycast=False)]}]})
        out.append(b)
    return out


def balances():
    """The player's coins and gems with their icons, always on screen, from the inventory."""
    def one(currency, x):
        return {"name": currency, "transform": rect((0, 0.5), (0, 0.5), (x, 0), (120, 32)),
                "children": [
                    {"name": "Icon", "transform": rect((0, 0.5), (0, 0.5), (14, 0), (26, 26)),
                     "components": [image("#FFFFFFFF", CURRENCY_ICON[currency], raycast=False)]},
                    {"name": "Amount", "transform": rect((0, 0), (1, 1), (16, 0), (-32, 0)),
                     "components": [dict(text("", 20, align="MiddleLeft"), raycastTarget=False), DIL_IGNORE,
                                    {"type": "BalanceText", "currency": currency}]}]}
    return {"name": "Balance", "transform": rect((0, 1), (1, 1), (0, -LANG_H - 12 - 158), (-20, 40)),
            "components": [image("#FFFFFFFF", raycast=False)],
            "children": [one("Coin", 70), one("Gem", 200)]}


def color_panel(manifest):
    """The colour editor: the part's name and current colour on top, the palette, a row of
    preset swatches; a hint stands in for it until a colourable part is chosen."""
    path = "/Canvas/Right/ColorPanel"
    swatches = []
    n = len(PRESETS)
    for k, colour in enumerate(PRESETS):
        swatches.append({"name": "Preset%d" % k, "transform": rect((k / n, 0), ((k + 1) / n, 1), (0, 0), (-4, -4)),
                         "components": [image(colour),
                                        {"type": "Button", "onClick": [call(path, "PickColorOf", {"component": path + "/Presets/Preset%d" % k, "type": "Image"},
                                                                            component="GirlColorManager")]}]})
    titles = {p["part"]: cat.PART_TITLES[p["part"]] for p in manifest["parts"]}
    return {
        "name": "ColorPanel", "transform": rect((0.5, 0), (0.5, 0), (0, 160), (280, 280)),
        "components": [{"type": "GirlColorManager", "picked": {"asset": "PickedColor"},
                        "palettes": [{"object": path + "/Palette"}, {"object": path + "/Presets"}],
                        "partLabel": {"component": path + "/Title", "type": "Text"},
                        "swatch": {"component": path + "/Current", "type": "Image"},
                        "hint": {"object": "/Canvas/Right/ColorHint"},
                        "partTitles": titles}],
        "children": [
            {"name": "Title", "transform": rect((0, 1), (1, 1), (-20, -18), (-60, 32)),
             "components": [text("Colour", 22), DIL_IGNORE]},
            {"name": "Current", "transform": rect((1, 1), (1, 1), (-24, -18), (32, 28)),
             "components": [image("#FFFFFFFF", raycast=False)]},
            {"name": "Palette", "transform": rect((0, 0), (1, 1), (0, 4), (-10, -84)),
             "components": [{"type": "RawImage", "texture": {"asset": "sprites/ui/palette"}},
                            {"type": "ColorPicker", "color": {"asset": "PickedColor"},
                             "onPick": [call(path, "SetColor", component="GirlColorManager")]}]},
            {"name": "Presets", "transform": rect((0, 0), (1, 0), (0, 20), (-10, 34)), "children": swatches}]}


def selected_look():
    """The name (and, while not owned, the price) of the look last chosen, under the avatar's
    feet."""
    centre = (LEFT_W - RIGHT_W) / 2
    return {"name": "SelectedLook", "transform": rect((0.5, 0), (0.5, 0), (centre, 15), (480, 28)),
            "components": [dict(text("", 18, "#5A3C6EFF"), raycastTarget=False), DIL_IGNORE,
                           {"type": "SelectedLookText"}]}


def color_hint():
    return {"name": "ColorHint", "transform": rect((0.5, 0), (0.5, 0), (0, 160), (260, 120)),
            "components": [dict(text("Choose a piece to colour it", 18, "#7A6080FF"), raycastTarget=False)]}


def right_panel(manifest):
    viewer = "Avatar"
    # Two by two below the language dropdown, wide enough for the longest translations
    # ("Restablecer", "إعادة تعيين" in the Arabic font, which is drawn larger).
    top = -LANG_H - 12
    w, h = 137, 56
    x = (w + 6) / 2
    tools = [
        label_button("Undo", "Undo", (0.5, 1), (-x, top - 34), (w, h), [call(viewer, "HistoryBack", component="GirlViewer")]),
        label_button("Redo", "Redo", (0.5, 1), (x, top - 34), (w, h), [call(viewer, "HistoryNext", component="GirlViewer")]),
        label_button("Reset", "Reset", (0.5, 1), (-x, top - 96), (w, h), [call("/Canvas/ResetConfirm", "SetActive", True)]),
        label_button("Save", "Save", (0.5, 1), (x, top - 96), (w, h),
                     [call("Systems", "SaveDatabase", component="GameManager"),
                      call("/Canvas/Right/Save", "Redirect", component="GirlSaveController")], "#C9F2D6FF"),
    ]
    tools[3]["components"].append({
        "type": "GirlSaveController",
        "canContinue": [call("/Canvas/CartPanel", "SetActive", False), call("/Canvas/SavedPanel", "SetActive", True)],
        "cannotContinue": [call("/Canvas/CartPanel", "SetActive", True),
                           call("/Canvas/CartPanel", "Reflesh", component="OutfitCartView")]})
    history = {"type": "HistoryButtons", "undo": {"component": "/Canvas/Right/Undo", "type": "Button"},
               "redo": {"component": "/Canvas/Right/Redo", "type": "Button"}}
    return {"name": "Right", "transform": rect((1, 0), (1, 1), (-RIGHT_W / 2, 0), (RIGHT_W, 0)),
            "components": [image("#FFF7FBE6"), history],
            "children": [language_dropdown()] + tools + [balances(), shop_button(), color_hint(), color_panel(manifest)]}


def shop_button():
    """Under the balances: the shop, where the player buys (and sells) pieces; its Back button
    comes back here. The look and the cart are saved with the rest, so nothing is lost."""
    b = label_button("Shop", "Shop", (0.5, 1), (0, -LANG_H - 12 - 210), (274, 48),
                     [call("Systems", "SaveDatabase", component="GameManager"),
                      call("Systems", "LoadScene", "shop", component="SceneSwitch")], "#FDE7B0FF")
    return b


# ---- backend ------------------------------------------------------------------------------

def backend():
    """The backend client: the realtime connection to the local server (the default; the run's
    --backend setting replaces it) and the login session on top. It reconnects by itself, so
    the game plays offline while the server is away and comes back online when it returns."""
    return {"name": "Backend", "components": [
        {"type": "Loom.Kestrel.KestrelConnection",
         "url": "ws://127.0.0.1:8080/socket.io/?EIO=3&transport=websocket"},
        {"type": "Loom.Kestrel.KestrelHL", "httpURL": "http://127.0.0.1:8080",
         "socket": {"component": "Backend", "type": "Loom.Kestrel.KestrelConnection"},
         "onConnectEvent": [call("/Canvas/Connection/Online", "SetActive", True),
                            call("/Canvas/Connection/Offline", "SetActive", False)],
         "onDisconnectEvent": [call("/Canvas/Connection/Online", "SetActive", False),
                               call("/Canvas/Connection/Offline", "SetActive", True)]}]}


def connection_indicator():
    """A small dot and word in the top corner of the avatar area: green "Online" while the
    backend is connected, grey "Offline" otherwise. It lets clicks through."""
    def state(name, colour, shown):
        return {"name": name, "active": shown, "transform": rect((0, 0), (1, 1)),
                "children": [
                    {"name": "Dot", "transform": rect((0, 0.5), (0, 0.5), (8, 0), (12, 12)),
                     "components": [image(colour, raycast=False)]},
                    {"name": "Text", "transform": rect((0, 0), (1, 1), (10, 0), (-20, 0)),
                     "components": [dict(text(name, 15, "#5A4660FF", "MiddleLeft"), raycastTarget=False)]}]}
    return {"name": "Connection", "transform": rect((0, 1), (0, 1), (LEFT_W + 70, -16), (120, 24)),
            "children": [state("Online", "#3CB371FF", False), state("Offline", "#A9A9A9FF", True)]}


# ---- fitting the screen -------------------------------------------------------------------
# The layout above is written for a 1280x720 canvas. A canvas scaler keeps that unit size on
# every screen (expanding: the canvas is at least 1280x720, or 720x1280 on a portrait screen,
# and the extra room goes to the avatar), and on a portrait screen the panels take their
# portrait places: tabs and grid along the bottom, the tools at the top right, the avatar at
# the top left. In Arabic the engine mirrors the whole layout.

PORTRAIT_BOTTOM_H = 600  # tabs and grid on a portrait screen (of 1280)
AVATAR_BOX = [5.4, 10.6]  # world units around the 512x1024 avatar art, margins included


def canvas_scaler():
    return {"type": "CanvasScaler", "referenceResolution": [1280, 720], "screenMatchMode": "Expand",
            "rotateReferenceForPortrait": True}


def portrait_place(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "OrientationLayout", "portraitAnchorMin": list(anchor_min), "portraitAnchorMax": list(anchor_max),
            "portraitAnchoredPosition": list(pos), "portraitSizeDelta": list(size), "portraitPivot": list(pivot)}


def avatar_area_places():
    """The free area between the panels: (landscape rect, portrait placement)."""
    land = rect((0, 0), (1, 1), ((LEFT_W - RIGHT_W) / 2, 0), (-(LEFT_W + RIGHT_W), 0))
    port = portrait_place((0, 0), (1, 1), (-RIGHT_W / 2, PORTRAIT_BOTTOM_H / 2), (-RIGHT_W, -PORTRAIT_BOTTOM_H))
    return land, port


def fit_screen(canvas, avatar_obj):
    """Makes the generated screen fit any screen size and orientation (see above)."""
    canvas["components"].append(canvas_scaler())
    kids = {c["name"]: c for c in canvas["children"]}
    left, right = kids["Left"], kids["Right"]
    left.setdefault("components", []).append(
        portrait_place((0, 0), (1, 0), (0, PORTRAIT_BOTTOM_H / 2), (0, PORTRAIT_BOTTOM_H)))
    right.setdefault("components", []).append(
        portrait_place((1, 0), (1, 1), (-RIGHT_W / 2, PORTRAIT_BOTTOM_H / 2), (RIGHT_W, -PORTRAIT_BOTTOM_H)))
    # Tabs share the panel's height, whatever it is.
    tab_objs = [c for c in left["children"] if c["name"].startswith("Tab_")]
    n = len(tab_objs)
    for i, t in enumerate(tab_objs):
        t["transform"] = rect((0, 1 - (i + 1) / n), (0, 1 - i / n), (TAB_W / 2, 0), (TAB_W - 6, -6))
    # The grids keep their columns (the sections below one another are stacked by their row
    # counts); on a wider panel the columns sit in the middle.
    for node in walk(left):
        for c in node.get("components", []):
            if c.get("type") == "GridLayoutGroup":
                c["childAlignment"] = "UpperCenter"
    # The avatar is drawn in the world; it follows its area of the layout.
    land, port = avatar_area_places()
    area = {"name": "AvatarArea", "transform": land, "components": [port]}
    canvas["children"].insert(0, area)
    avatar_obj.setdefault("components", []).append(
        {"type": "WorldRectFitter", "target": {"component": "/Canvas/AvatarArea", "type": "RectTransform"},
         "contentSize": AVATAR_BOX})
    # In portrait the avatar area's top row is full with its three buttons, and a longer word
    # ("Sin conexión") ran under the first: the indicator takes the area's bottom corner instead,
    # beside the avatar's feet.
    if "Connection" in kids:
        c = kids["Connection"]
        t = c["transform"]
        c.setdefault("components", []).append(
            portrait_place((0, 0), (0, 0), (t["anchoredPosition"][0] - LEFT_W, PORTRAIT_BOTTOM_H + 14), t["sizeDelta"]))
    # Banners stay over the avatar's area, across its width.
    if "Banners" in kids:
        b = kids["Banners"]
        b["transform"], b["components"] = land, b.get("components", []) + [port]


def walk(node):
    yield node
    for c in node.get("children", []):
        yield from walk(c)


# ---- languages and banners ----------------------------------------------------------------

def language_system():
    """The Dil object: the CSV table, the language system (Arabic is right to left) and the
    font conversion to the Arabic font."""
    return {"name": "Dil", "components": [
        {"type": "Loom.DIL.DilCSVDictionary", "csvFile": {"asset": "translations"}, "LineSeperator": "RN"},
        {"type": "Loom.DIL.Dil", "arabicLanguages": [ARABIC], "debugNotFounds": True,
         "dropdown": {"component": "/Canvas/Right/Language", "type": "Dropdown"}},
        {"type": "Loom.DIL.FontConverter", "convertations": [
            {"name": "arabic", "previousFont": None, "nextFont": {"asset": "NotoNaskhArabic-Regular"},
             "fontSizeRatio": 1.2, "languages": [ARABIC]}]}]}


def language_dropdown():
    """Top right corner of the screen; its list opens downwards over the tools. A choice sets
    the language (its index is the table column) and the font for it."""
    path = "/Canvas/Right/Language"
    return {"name": "Language", "transform": rect((1, 1), (1, 1), (-10, -8), (170, LANG_H), (1, 1)),
            "components": [image("#FFFFFFFF"),
                           {"type": "Dropdown", "options": LANGUAGES, "value": 0,
                            "captionText": {"component": path + "/Label", "type": "Text"},
                            "onValueChanged": [
                                {"target": {"component": "Dil", "type": "Loom.DIL.Dil"},
                                 "method": "SetLang", "dynamic": True},
                                {"target": {"component": "Dil", "type": "Loom.DIL.FontConverter"},
                                 "method": "ConvertForLanguage", "dynamic": True}]}],
            "children": [{"name": "Label", "transform": rect((0, 0), (1, 1), (0, 0), (-16, 0)),
                          "components": [dict(text(LANGUAGES[0], 16, align="MiddleLeft"), raycastTarget=False)]}]}


def banners():
    """The message banner every screen places, over the avatar's area and clear of her head.
    It lets clicks through, so it never hides a control while it shows."""
    return {"name": "Banners", "transform": rect((0, 0), (1, 1)),
            "children": [{"name": "MessageBanner", "template": "MessageBanner"}]}


def version_updates():
    """Saved-state updates. Saves from before version 1 carry a second balance (float variables
    "Coins" and "Gems") beside the inventory's stacks; the inventory is the one balance now, and
    saving at once rewrites such a save without the stale pair."""
    return [{"previousVersion": 0, "updateVersion": 1,
             "onUpdate": [call("Systems", "SaveDatabase", component="GameManager")]}]


def overlays():
    """The cart (opaque, its lines scroll when long, in the current language), the reset
    confirmation and the "outfit saved" panel, over everything but the banners."""
    cart = {
        "name": "CartPanel", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (520, 560)),
        "components": [image("#B98AB0FF"), {"type": "OutfitCartView", "inventory": "Inventory",
                                             "lines": {"component": "/Canvas/CartPanel/Face/List/Viewport/Lines", "type": "Text"},
                                             "totals": {"component": "/Canvas/CartPanel/Face/Totals", "type": "Text"}}],
        "children": [{"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)),
                      "components": [image("#FFFFFFFF")],
                      "children": [
            {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -30), (0, 50)),
             "components": [text("Buy the missing pieces", 26)]},
            {"name": "List", "transform": rect((0, 0), (1, 1), (0, 40), (-40, -200)),
             "components": [image("#FBF4F9FF"),
                            {"type": "ScrollRect", "content": {"object": "/Canvas/CartPanel/Face/List/Viewport/Lines"},
                             "viewport": {"object": "/Canvas/CartPanel/Face/List/Viewport"},
                             "horizontal": False, "vertical": True},
                            {"type": "ScrollHint", "scroll": {"component": "/Canvas/CartPanel/Face/List", "type": "ScrollRect"},
                             "track": {"component": "/Canvas/CartPanel/Face/List/ScrollTrack", "type": "RectTransform"},
                             "thumb": {"component": "/Canvas/CartPanel/Face/List/ScrollTrack/Thumb", "type": "RectTransform"}}],
             "children": [
                 {"name": "Viewport", "transform": rect((0, 0), (1, 1), (-6, 0), (-24, -8)),
                  "components": [{"type": "RectMask2D"}, image("#FFFFFF00")],
                  "children": [{"name": "Lines", "transform": rect((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                                "components": [dict(text("", 18, align="UpperLeft"), raycastTarget=False), DIL_IGNORE,
                                               {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]},
                 scroll_track("cart")]},
            {"name": "Totals", "transform": rect((0, 0), (1, 0), (0, 115), (-40, 40)),
             "components": [text("", 20), DIL_IGNORE]},
            label_button("BuyAll", "Buy all", (0.5, 0), (-90, 50), (160, 56),
                         [call("/Canvas/CartPanel", "BuyAll", component="OutfitCartView"),
                          call("/Canvas/CartPanel", "Reflesh", component="OutfitCartView"),
                          call("/Canvas/Left/Panels/tops/Viewport/Content/Section_Top/Grid/TopTee", "RefleshAll", component="GirlDataEditor"),
                          call("/Canvas/Right/Save", "Redirect", component="GirlSaveController")], "#C9F2D6FF"),
            framed_button("Close", "Keep trying", (0.5, 0), (90, 50), (160, 56),
                          [call("/Canvas/CartPanel", "SetActive", False),
                           call("Avatar", "UpdateCombineWithCart", component="GirlViewer")]),
        ]}]}
    # Buy all re-runs the save check: when everything is owned it opens this panel, so the
    # cart panel closes itself here.
    saved = {
        "name": "SavedPanel", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (420, 200)),
        "components": [image("#FFFFFFFF")],
        "children": [
            {"name": "Title", "transform": rect((0, 0.4), (1, 1)), "components": [text("Outfit saved", 30)]},
            label_button("OK", "OK", (0.5, 0), (0, 45), (140, 56),
                         [call("/Canvas/SavedPanel", "SetActive", False)])]}
    saved["children"][1]["components"][1]["onClick"].insert(0, call("/Canvas/CartPanel", "SetActive", False))
    confirm = {
        "name": "ResetConfirm", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (440, 210)),
        "components": [image("#FFFFFFFF")],
        "children": [
            {"name": "Title", "transform": rect((0, 0.4), (1, 1), (0, 0), (-30, 0)),
             "components": [text("Take everything off and start again?", 24)]},
            label_button("Yes", "Yes", (0.5, 0), (-80, 45), (140, 56),
                         [call("Avatar", "Redesign", component="GirlViewer"),
                          call("/Canvas/ResetConfirm", "SetActive", False)], "#F7B8B8FF"),
            framed_button("No", "No", (0.5, 0), (80, 45), (140, 56),
                          [call("/Canvas/ResetConfirm", "SetActive", False)])]}
    shop_cart_bridge(cart)
    return [cart, saved, confirm]


def shop_cart_bridge(cart):
    """A third button on the cart panel takes what the look lacks to the shop's cart list, where
    the player can also buy it with the other currency or drop a piece."""
    face = cart["children"][0]["children"]
    by_name = {c["name"]: c for c in face}
    for name, x in (("BuyAll", -170), ("Close", 170)):
        t = by_name[name]["transform"]
        t["anchoredPosition"][0], t["sizeDelta"][0] = x, 150
    face.append(label_button("InShop", "In the shop", (0.5, 0), (0, 50), (150, 56),
                             [call("Systems", "ShopWhatThisLookLacks", component="ShopBridge")], "#FDE7B0FF"))


# ---- outfit codes --------------------------------------------------------------------------

def outfit_code_buttons(right, with_shop=True):
    """Under the Shop button: copy the look as an outfit code, paste one (the look goes on the
    avatar as one undoable step), and buy what the pasted look lacks through the shop bridge
    (the shop opens with the missing pieces in its cart list)."""
    box = "/Canvas/Right/OutfitCodes"
    top = -LANG_H - 12 - 210 - 24 - 10
    w, h = 137, 44
    x = (w + 6) / 2
    buy = label_button("BuyLook", "Buy this look", (0.5, 1), (0, top - h - 6 - h / 2), (274, h),
                       [call("Systems", "ShopWhatThisLookLacks", component="ShopBridge")], "#FDE7B0FF")
    codes = {"name": "OutfitCodes", "transform": rect((0, 0), (1, 1)),
             "components": [{"type": "OutfitCodeBox"}],
             "children": [
                 label_button("Copy", "Copy code", (0.5, 1), (-x, top - h / 2), (w, h),
                              [call(box, "CopyCode", component="OutfitCodeBox")]),
                 label_button("Paste", "Paste code", (0.5, 1), (x, top - h / 2), (w, h),
                              [call(box, "PasteCode", component="OutfitCodeBox")]),
                 ] + ([buy] if with_shop else [])}
    right["children"].append(codes)


def framed_button(name, caption, anchor, pos, size, on_click):
    """A secondary button: a coloured frame around a light face, so it reads as a button
    beside a filled one."""
    b = label_button(name, caption, anchor, pos, size, on_click, "#B98AB0FF")
    b["children"].insert(0, {"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)),
                             "components": [image("#FFF3FAFF", raycast=False)]})
    return b


# ---- the account panel ---------------------------------------------------------------------
# One "Account" button at the top of the avatar area opens a small panel over the screen:
# signed out, three pages (sign in, register, reset the password by the mailed key); signed in,
# the player's own profile (picture, display name, user name, status) with Upload picture and
# Sign out. The register page is a CustomStoreRegisterUI form (a tick beside each field that
# passes the account rules, checked on every change, the broken rule's message on the panel's
# info line) and the reset page a CustomStoreResetPasswordUI form (the e-mail, then the key from
# the mail with the new password). The Backend object becomes the social client (ASS_CUSTOM is
# the session too), and a sliding banner at the top of the screen tells every outcome of the
# client; a text viewer dialog shows the longer ones (a refused password reset).

ACCOUNT = "/Canvas/AccountPanel"
ACCOUNT_TYPE = "Loom.Social.AccountPanel"
ACCOUNT_W, ACCOUNT_H = 470, 620
REGISTER_TYPE = "Loom.Social.CustomStoreRegisterUI"
RESET_TYPE = "Loom.Social.CustomStoreResetPasswordUI"
TEXT_VIEWER = "/Canvas/TextView"
TEXT_VIEW_TYPE = "Loom.Social.CustomStoreTextView"


def account_call(method, arg=None):
    return call(ACCOUNT, method, arg, component=ACCOUNT_TYPE)


def account_button():
    """Top of the avatar area, beside the connection indicator (in portrait too); the first of the
    top row's three buttons (Account, Social, Publish), narrower in portrait's narrow area."""
    pos, size = (LEFT_W + 194, -20), (120, 36)
    b = label_button("AccountButton", "Account", (0, 1), pos, size, [account_call("Open")], "#FDE7B0FF")
    b["components"].append(portrait_place((0, 1), (0, 1), (167, pos[1]), (98, size[1])))
    return b


def account_input(path, name, caption, y, password=False, on_change=(), tick=False):
    """A caption over an input box. A password box keeps its own text label hidden and shows
    dots instead (PasswordMask). With `tick`, a green mark at the box's end, hidden until the
    form finds the field right."""
    me = path + "/" + name
    box_children = [{"name": "Text", "active": not password, "transform": rect((0, 0), (1, 1), (0, 0), (-16, 0)),
                     "components": [dict(text("", 19, align="MiddleLeft"), raycastTarget=False), DIL_IGNORE]}]
    box = [image("#FBF4F9FF"),
           {"type": "InputField", "textComponent": {"component": me + "/Input/Text", "type": "Text"},
            "onValueChanged": list(on_change)}]
    if password:
        box_children.append({"name": "Mask", "transform": rect((0, 0), (1, 1), (0, 0), (-16, 0)),
                             "components": [dict(text("", 19, align="MiddleLeft"), raycastTarget=False), DIL_IGNORE]})
        box.append({"type": "Loom.Social.PasswordMask", "input": {"component": me + "/Input", "type": "InputField"},
                    "mask": {"component": me + "/Input/Mask", "type": "Text"}})
    kids = [
        {"name": "Caption", "transform": rect((0, 1), (1, 1), (0, 0), (0, 24), (0.5, 1)),
         "components": [dict(text(caption, 17, "#5A4660FF", "MiddleLeft"), raycastTarget=False)]},
        {"name": "Input", "transform": rect((0, 0), (1, 0), (0, 0), (0, 38), (0.5, 0)),
         "components": box, "children": box_children}]
    if tick:
        kids.append({"name": "Tick", "active": False, "transform": rect((1, 0), (1, 0), (-19, 19), (26, 26)),
                     "components": [image("#5AB07AFF", raycast=False)],
                     "children": [{"name": "Mark", "transform": rect((0, 0), (1, 1)),
                                   "components": [dict(text("\u2713", 20, "#FFFFFFFF"), raycastTarget=False),
                                                  DIL_IGNORE]}]})
    return {"name": name, "transform": rect((0, 1), (1, 1), (0, y), (-40, 64), (0.5, 1)), "children": kids}


def page_button(name, caption, y, on_click):
    return label_button(name, caption, (0.5, 1), (0, y), (300, 50), on_click, "#C9F2D6FF")


def sign_in_page(pages_path):
    me = pages_path + "/SignIn"
    return {"name": "SignIn", "transform": rect((0, 0), (1, 1)), "children": [
        account_input(me, "User", "User name", -10),
        account_input(me, "Password", "Password", -80, True),
        page_button("Send", "Sign in", -184, [account_call("SignIn")])]}


def register_page(pages_path):
    me = pages_path + "/Register"
    check = [call(me, "Check", component=REGISTER_TYPE)]
    fields = [("User", "User name", False), ("Password", "Password", True), ("Name", "Display name", False),
              ("Email", "E-mail", False)]
    kids = [account_input(me, f, cap, -10 - 70 * i, pw, check, tick=True) for i, (f, cap, pw) in enumerate(fields)]
    kids.append(page_button("Send", "Create account", -324, [call(me, "Register", component=REGISTER_TYPE)]))

    def field(name):
        return {"component": me + "/" + name + "/Input", "type": "InputField"}

    def tick(name):
        return {"object": me + "/" + name + "/Tick"}
    form = {"type": REGISTER_TYPE, "email": field("Email"), "username": field("User"), "password": field("Password"),
            "inGameName": field("Name"), "email_check": tick("Email"), "username_check": tick("User"),
            "password_check": tick("Password"), "inGameName_check": tick("Name"),
            "infoText": {"component": ACCOUNT + "/Face/Info", "type": "Text"}}
    return {"name": "Register", "active": False, "transform": rect((0, 0), (1, 1)), "components": [form],
            "children": kids}


def reset_page(pages_path):
    """First the e-mail and Send key (or I have a key); once the key is mailed, Use (the key and
    the new password) and Alert (where to find the key) show under it."""
    me = pages_path + "/Reset"
    use = me + "/Use"
    kids = [account_input(me, "Email", "E-mail", -10),
            label_button("Send", "Send key", (0.5, 1), (-108, -114), (204, 50), [call(me, "SendKey", component=RESET_TYPE)],
                         "#C9F2D6FF"),
            # A key mailed earlier (the game was closed meanwhile) is typed without asking for a new
            # one, which would replace it.
            framed_button("HaveKey", "I have a key", (0.5, 1), (108, -114), (204, 50),
                          [call(use, "SetActive", True), call(me + "/Alert", "SetActive", True)]),
            {"name": "Alert", "active": False, "transform": rect((0, 1), (1, 1), (0, -146), (-40, 36), (0.5, 1)),
             "components": [dict(text("Type the key and a new password", 16, "#5A8A4AFF"),
                                 raycastTarget=False)]},
            {"name": "Use", "active": False, "transform": rect((0, 0), (1, 1), (0, -180), (0, 0)), "children": [
                account_input(use, "Key", "Key from the e-mail", -10),
                account_input(use, "NewPassword", "New password", -80, True),
                page_button("Change", "Change password", -184, [call(me, "ResetPassword", component=RESET_TYPE)])]}]
    form = {"type": RESET_TYPE, "email": {"component": me + "/Email/Input", "type": "InputField"},
            "key": {"component": use + "/Key/Input", "type": "InputField"},
            "password": {"component": use + "/NewPassword/Input", "type": "InputField"},
            "use": {"object": use}, "alert": {"object": me + "/Alert"}}
    return {"name": "Reset", "active": False, "transform": rect((0, 0), (1, 1)), "components": [form],
            "children": kids}


def account_panel():
    me = ACCOUNT
    out = me + "/SignedOut"
    tabs = [framed_button(n, cap, (0.5, 1), (x, -8), (146, 44), [account_call(m)])
            for n, cap, m, x in [("TabSignIn", "Sign in", "ShowSignIn", -152), ("TabRegister", "Register", "ShowRegister", 0),
                                 ("TabReset", "Reset password", "ShowReset", 152)]]
    for tab in tabs:  # three captions side by side, Arabic's larger font included
        tab["children"][-1]["components"][0]["fontSize"] = 15
    pages_path = out + "/Pages"
    pages = {"name": "Pages", "transform": rect((0, 0), (1, 1), (0, -30), (0, -60)), "children": [
        sign_in_page(pages_path), register_page(pages_path), reset_page(pages_path)]}
    signed_out = {"name": "SignedOut", "transform": rect((0, 0), (1, 1), (0, -30), (0, -130)),
                  "children": tabs + [pages]}
    inside = me + "/SignedIn"
    signed_in = {"name": "SignedIn", "active": False, "transform": rect((0, 0), (1, 1), (0, -30), (0, -130)), "children": [
        {"name": "PictureFrame", "transform": rect((0.5, 1), (0.5, 1), (0, -90), (162, 162)),
         "components": [image("#EBDDE5FF", raycast=False)]},
        {"name": "Picture", "transform": rect((0.5, 1), (0.5, 1), (0, -90), (150, 150)),
         "components": [image("#FFFFFFFF", raycast=False),
                        {"type": "Loom.Kestrel.KestrelImageLoader", "url": "", "notfound": "notfound"}]},
        {"name": "Name", "transform": rect((0, 1), (1, 1), (0, -190), (-40, 40)),
         "components": [dict(text("", 28), raycastTarget=False), DIL_IGNORE]},
        {"name": "User", "transform": rect((0, 1), (1, 1), (0, -228), (-40, 28)),
         "components": [dict(text("", 18, "#7A6680FF"), raycastTarget=False), DIL_IGNORE]},
        {"name": "StatusCaption", "transform": rect((0, 1), (1, 1), (0, -268), (-40, 24)),
         "components": [dict(text("Status", 16, "#7A6680FF"), raycastTarget=False)]},
        {"name": "Status", "transform": rect((0, 1), (1, 1), (0, -296), (-40, 30)),
         "components": [dict(text("", 19), raycastTarget=False), DIL_IGNORE]},
        label_button("Upload", "Upload picture", (0.5, 1), (0, -356), (300, 50), [account_call("UploadPicture")], "#FDE7B0FF"),
        framed_button("SignOut", "Sign out", (0.5, 1), (0, -418), (300, 50), [account_call("SignOut")])]}
    busy = {"name": "Busy", "active": False, "transform": rect((0, 0), (1, 1)),
            "components": [image("#FFFFFFC0")],
            "children": [{"name": "Text", "transform": rect((0, 0), (1, 1)),
                          "components": [dict(text("Please wait...", 24), raycastTarget=False)]}]}

    def t(path):
        return {"component": path, "type": "Text"}

    def field(path):
        return {"component": path + "/Input", "type": "InputField"}
    panel = {"type": ACCOUNT_TYPE,
             "signedOut": {"object": out}, "signedIn": {"object": inside},
             "signInPage": {"object": pages_path + "/SignIn"}, "registerPage": {"object": pages_path + "/Register"},
             "resetPage": {"object": pages_path + "/Reset"},
             "signInUser": field(pages_path + "/SignIn/User"), "signInPassword": field(pages_path + "/SignIn/Password"),
             "info": t(me + "/Face/Info"),
             "profileName": t(inside + "/Name"), "profileUser": t(inside + "/User"), "profileStatus": t(inside + "/Status"),
             "picture": {"component": inside + "/Picture", "type": "Loom.Kestrel.KestrelImageLoader"}}
    face = {"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)), "components": [image("#FFFFFFFF")],
            "children": [
                {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -28), (0, 44)),
                 "components": [dict(text("Account", 28), raycastTarget=False)]},
                {"name": "Info", "transform": rect((0, 0), (1, 0), (0, 40), (-40, 56)),
                 "components": [dict(text("", 18, "#8A3A5AFF"), raycastTarget=False), DIL_IGNORE]}]}
    close = framed_button("Close", "Close", (1, 1), (-60, -28), (100, 40), [account_call("Close")])
    return {"name": "AccountPanel", "active": False,
            "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (ACCOUNT_W, ACCOUNT_H)),
            "components": [image("#B98AB0FF"), panel],
            "children": [face, signed_out, signed_in, close, busy]}


def store_banner():
    """The client's banner (CustomStoreNotificationViewer): it waits above the top edge and
    slides down to Target when it has something to say; a swipe throws it off."""
    me = "/Canvas/StoreBanner/Banner"
    return {"name": "StoreBanner", "transform": rect((0.5, 1), (0.5, 1), (0, 80), (560, 110)), "children": [
        {"name": "Target", "transform": rect((0.5, 0.5), (0.5, 0.5), (0, -150), (10, 10))},
        {"name": "Banner", "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (560, 110)),
         "components": [{"type": "Loom.Social.CustomStoreNotificationViewer",
                         "target": {"component": "/Canvas/StoreBanner/Target", "type": "RectTransform"}}],
         "children": [
             {"name": "NotificationTop", "transform": rect((0, 0), (1, 1)), "components": [image("#FFFFFFF2")],
              "children": [
                  {"name": "Image", "transform": rect((0, 0.5), (0, 0.5), (50, 0), (72, 72)),
                   "components": [image("#FFFFFFFF", raycast=False),
                                  {"type": "Loom.Kestrel.KestrelImageLoader", "url": "", "notfound": "notfound"}]},
                  {"name": "Title", "transform": rect((0, 0.5), (1, 1), (50, 0), (-120, -8)),
                   "components": [dict(text("", 22, align="MiddleLeft"), raycastTarget=False), DIL_IGNORE]},
                  {"name": "Description", "transform": rect((0, 0), (1, 0.5), (50, 0), (-120, -8)),
                   "components": [dict(text("", 17, "#5A4660FF", "MiddleLeft"), raycastTarget=False), DIL_IGNORE]}]},
             {"name": "Button", "active": False, "transform": rect((1, 0.5), (1, 0.5), (-60, 0), (100, 40)),
              "components": [image("#FDE7B0FF"), {"type": "Button"}],
              "children": [{"name": "Text", "transform": rect((0, 0), (1, 1)),
                            "components": [dict(text("", 17), raycastTarget=False), DIL_IGNORE]}]}]}]}
    del me


def text_viewer():
    """The client's text viewer (CustomStoreTextView): a dialog over everything (the account
    panel and the social panel included), on a dimmed backdrop that takes the clicks meant for
    what is under it, with a header, a short description, the long text and Close (OK only when
    the caller wants an answer: the row of buttons closes up around Close alone)."""
    me = TEXT_VIEWER
    face = me + "/Face"

    def t(path):
        return {"component": face + "/" + path, "type": "Text"}

    def label(name, transform, size, colour="#3A2440FF", align="MiddleCenter"):
        return {"name": name, "transform": transform,
                "components": [dict(text("", size, colour, align), raycastTarget=False), DIL_IGNORE]}
    view = {"type": TEXT_VIEW_TYPE, "header": t("Header"), "description": t("Description"), "text": t("Body"),
            "cancelText": t("Buttons/Cancel/Text"), "okText": t("Buttons/OK/Text"),
            "OKButton": {"object": face + "/Buttons/OK"}}
    ok = label_button("OK", "OK", (0.5, 0.5), (0, 0), (160, 48), [call(me, "OK", component=TEXT_VIEW_TYPE)], "#C9F2D6FF")
    ok["active"] = False
    cancel = label_button("Cancel", "Close", (0.5, 0.5), (0, 0), (160, 48), [call(me, "Cancel", component=TEXT_VIEW_TYPE)],
                          "#FDE7B0FF")
    for b in (ok, cancel):  # the viewer writes their captions
        b["children"][0]["components"].append(DIL_IGNORE)
    buttons = {"name": "Buttons", "transform": rect((0.5, 0), (0.5, 0), (0, 40), (360, 48)),
               "components": [{"type": "HorizontalLayoutGroup", "spacing": 20, "childAlignment": "MiddleCenter",
                               "childControlWidth": False, "childControlHeight": False,
                               "childForceExpandWidth": False, "childForceExpandHeight": False}],
               "children": [ok, cancel]}
    dialog = {"name": "Face", "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (500, 440)),
              "components": [image("#FFFFFFFF")],
              "children": [
                  {"name": "Frame", "transform": rect((0, 0), (1, 1), (0, 0), (6, 6)),
                   "components": [image("#B98AB0FF", raycast=False)]},
                  {"name": "Inside", "transform": rect((0, 0), (1, 1)), "components": [image("#FFFFFFFF", raycast=False)]},
                  label("Header", rect((0, 1), (1, 1), (0, -32), (-40, 44)), 26),
                  label("Description", rect((0, 1), (1, 1), (0, -76), (-40, 34)), 17, "#8A3A5AFF"),
                  label("Body", rect((0, 0), (1, 1), (0, 20), (-50, -220)), 17, align="UpperLeft"),
                  buttons]}
    return {"name": "TextView", "active": False, "transform": rect((0, 0), (1, 1)),
            "components": [image("#3A244080"), view], "children": [dialog]}


def account_ui(canvas, objects):
    """Adds the account button, panel and the client's banner, and makes the backend session
    the social client."""
    kids = canvas["children"]
    at = next((i for i, c in enumerate(kids) if c["name"] == "Banners"), len(kids))
    kids[at:at] = [account_button(), account_panel()]
    kids.append(store_banner())
    kids.append(text_viewer())
    for o in objects:
        for c in o.get("components", []) if o.get("name") == "Backend" else []:
            if c.get("type") == "Loom.Kestrel.KestrelHL":
                c["type"] = "Loom.Social.ASS_CUSTOM"
                c.update({"game_id": "dress-game", "showLoginScreenWhenCannotAuth": False,
                          "LoginScreen": {"object": ACCOUNT + "/SignedOut/Pages/SignIn"},
                          "loadingScreen": {"object": ACCOUNT + "/Busy"}, "textViewer": {"object": TEXT_VIEWER}})


# ---- friends, messages and the cloud save ------------------------------------------------------
# Three unread counters at the top of the avatar area (messages, notifications, friend requests);
# each opens the social panel on its screen, and the account panel opens its mailbox. The
# cloud save loader runs after every sign-in; when this device and the cloud both changed since
# the last sync, its dialog shows both copies and the player picks one (the other is kept as a
# backup file).

CLOUD = "/Canvas/CloudSave"
CLOUD_TYPE = "Loom.DB.ASSCloudDatabaseLoader"


def counter_pill(name, caption, counter_type, x, screen):
    """A caption with its count beside it; the count's label hides at zero."""
    # A row under the Account button (Publish sits beside it), in portrait too.
    pos, size = (LEFT_W + 140 + x * 1.25, -51), (96, 26)
    b = label_button(name, caption, (0, 1), pos, size, gen_social.open_on(screen), "#E6F0FBFF")
    b["children"][0]["transform"] = rect((0, 0), (1, 1), (-11, 0), (-26, 0))
    b["children"][0]["components"][0]["fontSize"] = 13
    dot = "/Canvas/%s/Dot" % name
    b["children"].append({"name": "Dot", "active": False, "transform": rect((1, 1), (1, 1), (-4, -4), (10, 10)),
                          "components": [image("#E8454FFF", raycast=False)]})
    b["children"].append({"name": "Count", "transform": rect((1, 0.5), (1, 0.5), (-12, 0), (24, 24)),
                          "components": [dict(text("", 17, "#C0305AFF"), raycastTarget=False), DIL_IGNORE,
                                         {"type": counter_type, "period": 0.5, "hideWhenZero": True,
                                          "notZero": [call(dot, "SetActive", True)],
                                          "isZero": [call(dot, "SetActive", False)]}]})
    # Apart enough in portrait that no pill covers the next one's count.
    b["components"].append(portrait_place((0, 1), (0, 1), (130 + x * 1.33, pos[1]), size))
    return b


def cloud_save_dialog():
    """The cloud save loader and the dialog it opens when both copies changed."""
    me = CLOUD

    def copy(name, x, method, caption):
        return {"name": name, "transform": rect((0.5, 1), (0.5, 1), (x, -200), (210, 230)),
                "components": [image("#FBF4F9FF")],
                "children": [{"name": "Text", "transform": rect((0, 0), (1, 1), (0, 30), (-16, -70)),
                              "components": [dict(text("", 16, align="UpperLeft"), raycastTarget=False), DIL_IGNORE]},
                             label_button("Use", caption, (0.5, 0), (0, 28), (180, 42),
                                          [call(me, method, component=CLOUD_TYPE)], "#C9F2D6FF")]}
    dialog = {"name": "Dialog", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (470, 420)),
              "components": [image("#B98AB0FF")],
              "children": [{"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)),
                            "components": [image("#FFFFFFFF")],
                            "children": [
                                {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -30), (-20, 44)),
                                 "components": [dict(text("Which save do you want to keep?", 22), raycastTarget=False)]},
                                {"name": "Hint", "transform": rect((0, 1), (1, 1), (0, -66), (-30, 30)),
                                 "components": [dict(text("The other one is kept as a backup.", 15, "#5A4660FF"),
                                                     raycastTarget=False)]},
                                copy("Cloud", -112, "UseCloud", "Use cloud save"),
                                copy("Local", 112, "UseLocal", "Keep this device")]}]}
    # An adopted cloud copy replaces the whole state: the screen is built again from it.
    loader = {"type": CLOUD_TYPE, "loadOnSignIn": True, "conflictDialog": {"object": me + "/Dialog"},
              "onServerLoad": [call("Systems", "LoadScene", "dressup", component="SceneSwitch")],
              "cloudCopyText": {"component": me + "/Dialog/Face/Cloud/Text", "type": "Text"},
              "localCopyText": {"component": me + "/Dialog/Face/Local/Text", "type": "Text"}}
    return {"name": "CloudSave", "transform": rect((0, 0), (1, 1)), "components": [loader], "children": [dialog]}


def friends_ui(canvas):
    """Adds the counters and the cloud save dialog; the account panel (when the scene has one)
    gets a Friends button on its signed-in page."""
    kids = canvas["children"]
    at = next((i for i, c in enumerate(kids) if c["name"] == "Banners"), len(kids))
    pills = [counter_pill("MessagesButton", "Mail", "Loom.Social.CustomStoreMessageCounter", 0, "Mailbox"),
             counter_pill("NotificationsButton", "News", "Loom.Social.CustomStoreNotificationCounter", 80, "Notifications"),
             counter_pill("RequestsButton", "Friends", "Loom.Social.CustomStoreFriendRequestCounter", 160, "Friends")]
    kids[at:at] = pills + [cloud_save_dialog()]
    account = next((c for c in kids if c["name"] == "AccountPanel"), None)
    signed_in = next((c for c in (account or {}).get("children", []) if c["name"] == "SignedIn"), None)
    if signed_in is not None:
        signed_in["children"].append(label_button("Friends", "Friends and messages", (0.5, 1), (0, -480), (300, 50),
                                                  [call(ACCOUNT, "Close", component=ACCOUNT_TYPE)]
                                                  + gen_social.open_on("Mailbox"),
                                                  "#E6F0FBFF"))


def build(manifest, with_market=True, with_events=True):
    for p in manifest["parts"]:
        LOOK_TINTS[p["part"]] = {l["name"]: l["tint"] for l in p["looks"] if l.get("tint")}
    canvas = {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
              "children": [
                  {"name": "Left", "transform": rect((0, 0), (0, 1), (LEFT_W / 2, 0), (LEFT_W, 0)),
                   "components": [image("#FBE3EEFF")],
                   "children": tabs() + [{"name": "Panels", "transform": rect((0, 0), (1, 1), (TAB_W / 2, 0), (-TAB_W, 0)),
                                          "children": tab_panels(manifest)}]},
                  right_panel(manifest), connection_indicator(), selected_look()] + overlays() + ([banners()] if with_events else [])}
    systems = {"name": "Systems", "components": []}
    if with_events:
        systems["components"].append({"type": "GameManager", "updates": version_updates()})
    if with_market:
        systems["components"].append({"type": "MKT_Manager"})
    systems["components"].append({"type": "SceneSwitch"})
    if with_market and with_events:
        systems["components"].append({"type": "ShopBridge"})
    outfit_code_buttons(next(c for c in canvas["children"] if c["name"] == "Right"), with_market and with_events)
    fit_screen(canvas, avatar_obj := avatar(manifest))
    objects = [
        language_system(),
        {"name": "Main Camera", "transform": {"localPosition": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.3,
                         "backgroundColor": "#F6EEF3FF"}]},
        systems,
        avatar_obj,
        backend(),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas,
    ]
    account_ui(canvas, objects)
    gen_social.add_social(canvas, objects, LEFT_W, portrait_place)
    friends_ui(canvas)
    update_notice(canvas)
    return extend_screen({"$comment": "Generated by tools/catalogue/gen_scene.py from assets/art/manifest.json; edit the generator.",
                          "objects": objects, "templates": {"PartButton": part_button_template()}})


# ---- the update notice ------------------------------------------------------------------------
# The backend's settings name the newest data version; a game whose saved data version differs
# (an older build than the server's, or a save from a newer one) says so once it has asked.

UPDATE_PANEL = "/Canvas/UpdatePanel"


def update_notice(canvas):
    kids = canvas["children"]
    at = next((i for i, c in enumerate(kids) if c["name"] == "Banners"), len(kids))
    face = {"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)), "components": [image("#FFFFFFFF")],
            "children": [
                {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -34), (-30, 40)),
                 "components": [dict(text("A new version is out", 22), raycastTarget=False)]},
                {"name": "Text", "transform": rect((0, 0), (1, 1), (0, 10), (-40, -110)),
                 "components": [dict(text("Update the game to get the newest items and keep your saves in step.", 17,
                                          "#5A4660FF"), raycastTarget=False)]},
                label_button("Later", "Later", (0.5, 0), (0, 36), (160, 44),
                             [call(UPDATE_PANEL, "SetActive", False)], "#FDE7B0FF")]}
    panel = {"name": "UpdatePanel", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (440, 230)),
             "components": [image("#B98AB0FF")], "children": [face]}
    checker = {"name": "UpdateCheck", "transform": rect((0, 0), (0, 0)),
               "components": [{"type": "Loom.Social.CustomStoreUpdateChecker", "updatePanel": {"object": UPDATE_PANEL},
                               "checkPeriod": 120, "check_onStart": True}]}
    kids[at:at] = [checker, panel]


# ---- daily reward, sounds, scenery and streamed art -----------------------------------------
# The item art is not loaded with the scene: the part buttons' icons and the avatar's layers
# stream from the art packages the build makes (docs/package-format.md), so only the open
# tab's icons and the worn looks are decoded, and each picture is freed once nothing shows it.
# The scenery panoramas are downloaded from the backend the first time one is chosen.

ART_PACKAGES = {"sprites/icons/": "icons", "sprites/layers/": "layers"}
# Gems for each day of a streak (day 1 is the first day); a longer streak starts no new entry.
DAILY_GEMS = [2, 3, 5, 5, 8, 10, 15]
PANORAMAS = ["Garden", "City", "Beach"]
# Sound groups: (object, group name, caption, tone pitch). Buttons click in the first group;
# rewards chime in the second.
SOUND_GROUPS = [("Buttons", "buttons", "Buttons", 1.0), ("Rewards", "rewards", "Rewards", 1.6)]


def streamed(bundle, path):
    return {"type": "SpriteStreamOptimizer", "bundleName": bundle, "bundlePath": path}


def stream_art(scene):
    """Swaps every reference to item art for a streamed picture from its package."""
    def package_of(asset):
        for prefix, bundle in ART_PACKAGES.items():
            if isinstance(asset, str) and asset.startswith(prefix):
                return bundle, asset[len(prefix):]
        return None

    def fix(node):
        comps = node.get("components", [])
        for c in list(comps):
            if c.get("type") in ("SpriteRenderer", "Image") and isinstance(c.get("sprite"), dict):
                found = package_of(c["sprite"].get("asset"))
                if found:
                    del c["sprite"]
                    comps.append(streamed(*found))
        for key, value in list(node.get("set", {}).items()):
            if key.endswith(":Image.sprite") and isinstance(value, dict) and package_of(value.get("asset")):
                del node["set"][key]
                node["set"][key[:-len("Image.sprite")] + "SpriteStreamOptimizer.bundlePath"] = package_of(value["asset"])[1]
        for child in node.get("children", []):
            fix(child)

    for o in scene["objects"]:
        fix(o)
    for t in scene["templates"].values():
        fix(t)
    # The part button's icon streams from the icons package; each button names its picture.
    icon = next(c for c in scene["templates"]["PartButton"]["children"] if c["name"] == "Icon")
    icon["components"].append(streamed("icons", ""))


def art_packages():
    """The package registry: the item art ships with the game, the scenery comes from the
    backend. The download screen is up while a package downloads."""
    screen = "/Canvas/Downloading/Panel"
    return {"name": "Packages", "components": [{
        "type": "PackageManager",
        "packageDatas": [{"bundleName": "icons", "type": "STREAM", "path": "icons.pkg", "required": True},
                         {"bundleName": "layers", "type": "STREAM", "path": "layers.pkg", "required": True},
                         {"bundleName": "panoramas", "type": "DOWNLOAD", "path": "/packages/panoramas.pkg",
                          "required": False}],
        "downloadingScreen": {"object": "/Canvas/Downloading"},
        "downloadingScreenMBText": {"component": screen + "/Bytes", "type": "Text"},
        "downloadingScreenProgressBar": {"component": screen + "/Bar", "type": "Slider"}}]}


def slider(path, on_change, interactable=True):
    """A horizontal 0..1 slider: a track, its fill and a handle."""
    return {"name": path.rsplit("/", 1)[1], "components": [
        image("#EBDDE5FF"),
        {"type": "Slider", "minValue": 0.0, "maxValue": 1.0, "value": 1.0, "interactable": interactable,
         "fillRect": {"component": path + "/Fill", "type": "RectTransform"},
         "handleRect": {"component": path + "/Handle", "type": "RectTransform"},
         "onValueChanged": on_change}],
        "children": [{"name": "Fill", "transform": rect((0, 0), (1, 1)), "components": [image("#E2568CFF", raycast=False)]},
                     {"name": "Handle", "transform": rect((1, 0.5), (1, 0.5), (0, 0), (16, 26)),
                      "components": [image("#9C4F86FF")]}]}


def downloading_screen():
    """Over everything while the scenery downloads: the bytes so far and a progress bar."""
    path = "/Canvas/Downloading/Panel"
    bar = slider(path + "/Bar", [], interactable=False)
    bar["transform"] = rect((0.5, 0.5), (0.5, 0.5), (0, -10), (360, 26))
    bar["children"] = bar["children"][:1]
    bar["components"][1].pop("handleRect")
    return {"name": "Downloading", "active": False, "transform": rect((0, 0), (1, 1)),
            "components": [image("#3A244099")],
            "children": [{"name": "Panel", "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (440, 200)),
                          "components": [image("#FFFFFFFF")],
                          "children": [
                              {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -36), (-20, 44)),
                               "components": [dict(text("Downloading pictures", 24), raycastTarget=False)]},
                              bar,
                              {"name": "Bytes", "transform": rect((0, 0), (1, 0), (0, 34), (-20, 30)),
                               "components": [dict(text("", 17, "#7A6080FF"), raycastTarget=False), DIL_IGNORE]}]}]}


def daily_reward():
    """A card at the top of the avatar area on the first start of each day: the streak's seven
    days, each with its gems, today marked and the days before it ticked. The gems are in the
    inventory as soon as the card comes up, saved with the day count (the periodic save, or
    "Collect"), so closing the game before "Collect" loses nothing and never gives twice;
    "Collect" saves and puts the card away."""
    card = "/Canvas/AvatarArea/DailyReward"
    n = len(DAILY_GEMS)
    cells = []
    for k, gems in enumerate(DAILY_GEMS):
        cells.append({"name": "Day%d" % (k + 1), "transform": rect((k / n, 0), ((k + 1) / n, 1), (0, 0), (-6, 0)),
                      "components": [image("#FBF4F9FF", raycast=False)],
                      "children": [
                          {"name": "Today", "active": False, "transform": rect((0, 0), (1, 1)),
                           "components": [image("#F2C9DDFF", raycast=False)]},
                          {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -14), (0, 24)),
                           "components": [dict(text("Day %d" % (k + 1), 14, "#7A4A78FF"), raycastTarget=False)]},
                          {"name": "Icon", "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (24, 24)),
                           "components": [image("#FFFFFFFF", CURRENCY_ICON["Gem"], raycast=False)]},
                          {"name": "Amount", "transform": rect((0, 0), (1, 0), (0, 13), (0, 22)),
                           "components": [dict(text("+%d" % gems, 15), raycastTarget=False), DIL_IGNORE]},
                          {"name": "Done", "active": False, "transform": rect((0, 0), (1, 1)),
                           "components": [image("#C9F2D6B3", raycast=False)]}]})
    days = []
    for k, gems in enumerate(DAILY_GEMS):
        marks = [call("%s/Days/Day%d/Today" % (card, j + 1), "SetActive", j == k) for j in range(n)]
        marks += [call("%s/Days/Day%d/Done" % (card, j + 1), "SetActive", j < k) for j in range(n)]
        days.append({"day": k, "onDay": marks, "onReward": [
            call("DailyReward", "GiveCountable", float(gems), component="MKT_ItemCreator"),
            call(card, "SetActive", True)]})
    system = {"name": "DailyReward", "components": [
        {"type": "MKT_ItemCreator", "targetInventory": "Inventory", "countable": {"type": {"name": "Gem"}, "count": 0.0}},
        {"type": "DailyRewardSystem", "days": days}]}
    collect = label_button("Collect", "Collect", (0.5, 0), (0, 30), (170, 44),
                           [call(card, "SetActive", False), call("Systems", "SaveDatabase", component="GameManager"),
                            call("/Sounds/Rewards", "Play", component="AudioSource")],
                           "#C9F2D6FF")
    view = {"name": "DailyReward", "active": False, "transform": rect((0, 1), (1, 1), (0, -186), (-24, 212)),
            "components": [image("#B98AB0FF")],
            "children": [{"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)),
                          "components": [image("#FFFFFFFF")]},
                         {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -24), (-20, 34)),
                          "components": [dict(text("Daily reward", 24), raycastTarget=False)]},
                         {"name": "Days", "transform": rect((0, 0), (1, 1), (0, 8), (-24, -122)),
                          "children": cells},
                         collect]}
    return system, view


def sounds():
    """One audio source per sound group; VolumeGroup gives each its stored volume."""
    return {"name": "Sounds", "children": [
        {"name": obj, "components": [{"type": "AudioSource", "pitch": pitch},
                                     {"type": "Loom.Rewards.VolumeGroup", "GroupName": group}]}
        for obj, group, _, pitch in SOUND_GROUPS]}


def click_sounds(node, group_object="Buttons"):
    """Every button of the screen clicks in the buttons group (the reward's Collect chimes)."""
    for c in node.get("components", []):
        if c.get("type") == "Button":
            clicks = c.setdefault("onClick", [])
            if not any(x.get("method") == "Play" for x in clicks):
                clicks.append(call("/Sounds/" + group_object, "Play", component="AudioSource"))
    for child in node.get("children", []):
        click_sounds(child, group_object)


def scenery():
    """A canvas drawn behind the avatar over the avatar's area: one panorama per choice (two
    copies side by side that the player drags round endlessly), all hidden at first."""
    land, port = avatar_area_places()
    views = []
    for name in PANORAMAS:
        base = "/Scenery/Area/" + name
        views.append({"name": name, "active": False, "transform": rect((0, 0), (1, 1)),
                      "components": [image("#FFFFFF00"),
                                     {"type": "scroll360", "left": {"component": base + "/Pair/Picture", "type": "RectTransform"},
                                      "minY": -40.0, "maxY": 40.0}],
                      "children": [{"name": "Pair", "transform": rect((0, 0), (1, 1)),
                                    "children": [{"name": "Picture", "transform": rect((0.5, 1), (0.5, 1), (0, 0), (1600, 720)),
                                                  "components": [image("#FFFFFFFF"), streamed("panoramas", name)]}]}]})
    return {"name": "Scenery", "transform": {"type": "RectTransform"},
            "components": [{"type": "Canvas", "sortOrder": -150}, canvas_scaler()],
            "children": [{"name": "Area", "transform": land, "components": [port, {"type": "RectMask2D"}],
                          "children": views}]}


def settings_panel():
    """The sound groups' volumes and the scenery choice. Opening it shows the stored volumes."""
    path = "/Canvas/Settings"
    rows = []
    for i, (obj, group, caption, _) in enumerate(SOUND_GROUPS):
        s = slider("%s/%s" % (path, obj), [call("/Sounds/" + obj, "SetVolume", component="Loom.Rewards.VolumeGroup",
                                                  arg=None) | {"dynamic": True}])
        s["transform"] = rect((0, 1), (1, 1), (60, -128 - 56 * i), (-190, 14))
        rows += [{"name": obj + "Label", "transform": rect((0, 1), (0, 1), (80, -128 - 56 * i), (130, 30)),
                  "components": [dict(text(caption, 18, align="MiddleLeft"), raycastTarget=False)]}, s]
    choices = []
    options = ["None"] + PANORAMAS
    for i, name in enumerate(options):
        clicks = [call("/Scenery/Area/" + p, "SetActive", p == name) for p in PANORAMAS]
        choices.append(label_button("Scenery" + name, name, (0.5, 1), (-165 + 110 * i, -300), (100, 44), clicks,
                                    "#F2C9DDFF"))
    return {"name": "Settings", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (480, 420)),
            "components": [image("#B98AB0FF")],
            "children": [{"name": "Face", "transform": rect((0, 0), (1, 1), (0, 0), (-6, -6)),
                          "components": [image("#FFFFFFFF")]},
                         {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -32), (0, 44)),
                          "components": [dict(text("Settings", 26), raycastTarget=False)]},
                         {"name": "Sound", "transform": rect((0, 1), (1, 1), (0, -80), (-40, 30)),
                          "components": [dict(text("Sound", 20, "#7A4A78FF", "MiddleLeft"), raycastTarget=False)]}]
            + rows +
            [{"name": "Scenery", "transform": rect((0, 1), (1, 1), (0, -250), (-40, 30)),
              "components": [dict(text("Scenery", 20, "#7A4A78FF", "MiddleLeft"), raycastTarget=False)]}]
            + choices +
            [framed_button("Close", "Close", (0.5, 0), (0, 40), (160, 50), [call(path, "SetActive", False)])]}


def settings_button():
    """Top left of the tools, beside the language dropdown: opens the settings with the stored
    volumes on their sliders."""
    opens = [call("/Sounds/" + obj, "GetVolume", {"component": "/Canvas/Settings/" + obj, "type": "Slider"},
                  component="Loom.Rewards.VolumeGroup") for obj, _, _, _ in SOUND_GROUPS]
    b = label_button("Settings", "Settings", (0, 1), (62, -8 - LANG_H / 2), (104, LANG_H),
                     opens + [call("/Canvas/Settings", "SetActive", True)], "#FFFFFFFF")
    b["children"][0]["components"][0]["fontSize"] = 15
    return b


def extend_screen(scene):
    """Adds the daily reward, the sound groups with their settings, the scenery and the
    streamed art to the generated screen."""
    objects = scene["objects"]
    canvas = next(o for o in objects if o["name"] == "Canvas")
    kids = canvas["children"]
    system, card = daily_reward()
    next(c for c in kids if c["name"] == "AvatarArea").setdefault("children", []).append(card)
    next(c for c in kids if c["name"] == "Right")["children"].insert(1, settings_button())
    at = next(i for i, c in enumerate(kids) if c["name"] == "Banners") if any(c["name"] == "Banners" for c in kids) else len(kids)
    kids.insert(at, settings_panel())
    kids.append(downloading_screen())
    stream_art(scene)
    for o in objects:
        click_sounds(o)
    for t in scene["templates"].values():
        click_sounds(t)
    objects.insert(objects.index(canvas), scenery())
    objects += [art_packages(), sounds(), system]
    publish_ui(scene)
    return scene


# ---- publishing ---------------------------------------------------------------------------
# "Publish" puts the look on the avatar on the player's design profile, where other players see
# and like it; the Design object does the requests through the social client (the Backend).

def publish_ui(scene):
    """A "Publish" button at the top right of the avatar area (in portrait too), and the
    request component it drives."""
    objects = scene["objects"]
    canvas = next(o for o in objects if o["name"] == "Canvas")
    objects.insert(objects.index(canvas), {"name": "Design", "components": [{"type": "Loom.Sharing.GirlServerManager"}]})
    pos, size = (-RIGHT_W - 70, -20), (120, 36)
    b = label_button("Publish", "Publish", (1, 1), pos, size,
                     [call("/Canvas/Publish", "Publish", component="Loom.Sharing.PublishButton")], "#C9F2D6FF")
    b["components"] += [{"type": "Loom.Sharing.PublishButton",
                         "server": {"component": "Design", "type": "Loom.Sharing.GirlServerManager"}},
                        portrait_place((1, 1), (1, 1), (-349, pos[1]), (98, size[1]))]
    kids = canvas["children"]
    at = next((i for i, c in enumerate(kids) if c["name"] == "AccountButton"), len(kids))
    kids.insert(at + 1, b)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(cat.ROOT, "assets", "scenes", "dressup.json"))
    ap.add_argument("--without-market", action="store_true")
    ap.add_argument("--without-events", action="store_true")
    ap.add_argument("--without-lang", action="store_true")
    a = ap.parse_args()
    manifest = cat.load_manifest()
    cat.check(manifest)
    scene = build(manifest, not a.without_market, not a.without_events)
    if a.without_market:
        strip(scene, {"OutfitCartView", "MKT_Manager", "MKT_ItemCreator"})
    if a.without_lang:
        strip(scene, {"Loom.DIL.DilCSVDictionary", "Loom.DIL.Dil", "Loom.DIL.FontConverter"})
    with open(a.out, "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(a.out, cat.ROOT) if a.out.startswith(cat.ROOT) else a.out)


def strip(node, types):
    """Drops components of these types and calls aimed at them (partial builds)."""
    if isinstance(node, dict):
        if "components" in node:
            node["components"] = [c for c in node["components"] if c.get("type") not in types]
        for k, v in list(node.items()):
            if isinstance(v, list) and v and isinstance(v[0], dict) and "method" in v[0]:
                node[k] = [c for c in v if c["target"].get("type") not in types]
            else:
                strip(v, types)
    elif isinstance(node, list):
        for v in node:
            strip(v, types)


if __name__ == "__main__":
    main()
