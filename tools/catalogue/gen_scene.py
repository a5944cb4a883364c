#!/usr/bin/env python3
"""Writes the dress-up scene, assets/scenes/dressup.json, from the art manifest.

Layout for a 1280x720 screen: the avatar drawn by sprite renderers in the middle (one
selector per part and layer, in draw order, each with one child per look); on the left the
category tabs and, per tab, a scrolling grid of part buttons; on the right undo, redo, reset,
save and the colour palette, with the language dropdown in the top right corner; the cart and
"outfit saved" panels open over everything, and the message banners over those.

Every label goes through the language system: the Dil object translates each loaded label from
assets/lang/translations.csv when a language is chosen (each text of this screen needs a row
there, in all four languages), and converts the fonts for Arabic.

The hub's reactors "MessageBoxWarning", "MessageBoxError" and "MessageBoxSuccess" show a banner
for BANNER_SECONDS. A reactor cannot hand the bullet's text to a label (its event list is run
without a value), so each banner shows a fixed text of its kind.

Run: python3 tools/catalogue/gen_scene.py [--out FILE] [--without-market] [--without-events]
     [--without-lang]"""

import argparse
import json
import os

import catalogue as cat

LEFT_W = 460          # width of the tabs + grid panel
TAB_W = 130
RIGHT_W = 300
BUTTON = 96           # part button cell
LANG_H = 32           # language dropdown row at the top of the right panel
BANNER_SECONDS = 3

# The language dropdown: option i is column i of the translation table; each option has a row
# of its own that keeps it as written, so the names stay in their own language.
LANGUAGES = ["English - EN", "Türkçe - TR", "Español - ES", "العربية - AR"]
ARABIC = 3

# Banner kinds: (event name, object name, colour, fixed text).
BANNERS = [
    ("MessageBoxWarning", "Warning", "#FFE3A6F2", "Not available yet"),
    ("MessageBoxError", "Error", "#F7B8B8F2", "Something went wrong"),
    ("MessageBoxSuccess", "Success", "#C9F2D6F2", "All done!"),
]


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
    """Selectors in draw order. A part's extra layers (hair behind the body) get selectors of
    their own at their depth, bound to the same part, so the layers stack as drawn."""
    layers = []  # (z, order, selector object)
    for order, part in enumerate(manifest["parts"]):
        name = part["part"]
        children = []
        extras = {}  # z -> {look: [extra layers]}
        for look in part["looks"]:
            child = {"name": look["name"], "active": look["name"] == part["default"]}
            if look.get("sprite"):
                child["components"] = piece(name, look["sprite"], look)
            children.append(child)
            for k, extra in enumerate(look.get("extra") or []):
                extras.setdefault(extra["z"], {}).setdefault(look["name"], []).append((k, extra, look))
        layers.append((part["z"], order, {
            "name": name,
            "components": [{"type": "GirlDataChildSelector", "property": name}],
            "children": children}))
        for z, by_look in extras.items():
            kids = []
            for look in part["looks"]:
                kid = {"name": look["name"], "active": look["name"] == part["default"]}
                pieces = by_look.get(look["name"], [])
                if pieces:
                    kid["children"] = [{"name": "%s_layer%d" % (look["name"], k),
                                        "components": piece(name, e["sprite"], e if "tint" in e else look)}
                                       for k, e, _ in pieces]
                kids.append(kid)
            layers.append((z, order, {
                "name": "%sBack" % name if z < part["z"] else "%sFront" % name,
                "components": [{"type": "GirlDataChildSelector", "property": name}],
                "children": kids}))
    layers.sort(key=lambda l: (l[0], l[1]))
    return {"name": "Avatar", "components": [{"type": "GirlViewer"}], "children": [l[2] for l in layers]}


def piece(part, sprite, look):
    comps = [{"type": "SpriteRenderer", "sprite": {"asset": "sprites/" + os.path.splitext(sprite)[0]},
              "color": look.get("tint", "#FFFFFFFF")}]
    if look.get("colourable"):
        comps.append({"type": "GirlPartColorable", "Propery": part})
    return comps


# ---- the screen -------------------------------------------------------------------------

def part_button(part, look):
    name = look["name"] if look["name"] != "none" else "none" + part["part"]
    icon = os.path.splitext(look["icon"])[0]
    return {"template": "PartButton", "name": name,
            "set": {"Icon:Image.sprite": {"asset": "sprites/" + icon},
                    "GirlDataEditor.Property": part["part"],
                    "GirlDataEditor.Value": look["name"],
                    "GirlDataEditor.removes": part.get("removes", [])}}


def part_button_template():
    # The palette is shown first so that a part without colourable pieces can hide the colour
    # panel again (GirlColorManager.SetFor runs in the button's own click handler, after these).
    return {"name": "PartButton", "transform": rect((0, 1), (0, 1), (0, 0), (BUTTON, BUTTON)),
            "components": [image("#FFFFFFFF"),
                           {"type": "Button", "onClick": [call("/Canvas/Right/ColorPanel/Palette", "SetActive", True)]},
                           {"type": "GirlDataEditor"}],
            "children": [
                {"name": "Icon", "transform": rect((0, 0), (1, 1), (0, 0), (-8, -8)),
                 "components": [image("#FFFFFFFF", raycast=False)]},
                {"name": "Lock", "active": False, "transform": rect((1, 1), (1, 1), (-16, -16), (28, 28)),
                 "components": [image("#5A3C6ECC", raycast=False)],
                 "children": [{"name": "Text", "transform": rect((0, 0), (1, 1)),
                               "components": [dict(text("$", 18, "#FFFFFFFF"), raycastTarget=False)]}]}]}


def tab_panels(manifest):
    by_part = {p["part"]: p for p in manifest["parts"]}
    panels = []
    for i, (tab, parts) in enumerate(cat.TABS):
        buttons = [part_button(by_part[p], look) for p in parts for look in by_part[p]["looks"]]
        panels.append({
            "name": tab, "active": i == 3,  # the tops tab is open first
            "transform": rect((0, 0), (1, 1)),
            "components": [image("#FFF7FBFF"),
                           {"type": "ScrollRect", "content": {"object": "/Canvas/Left/Panels/%s/Viewport/Content" % tab},
                            "viewport": {"object": "/Canvas/Left/Panels/%s/Viewport" % tab},
                            "horizontal": False, "vertical": True}],
            "children": [{"name": "Viewport", "transform": rect((0, 0), (1, 1), (0, 0), (-8, -8)),
                          "components": [{"type": "RectMask2D"}, image("#FFFFFF00")],
                          "children": [{"name": "Content", "transform": rect((0, 1), (1, 1), (0, 0), (0, 40 + 104 * ((len(buttons) + 2) // 3)), (0.5, 1)),
                                        "components": [{"type": "GridLayoutGroup", "cellSize": [BUTTON, BUTTON],
                                                        "spacing": [8, 8], "constraint": "FixedColumnCount",
                                                        "constraintCount": 3,
                                                        "padding": {"left": 6, "right": 6, "top": 6, "bottom": 6}}],
                                        "children": buttons}]}]})
    return panels


def tabs():
    out = []
    n = len(cat.TABS)
    h = 720 / n
    for i, (tab, _) in enumerate(cat.TABS):
        clicks = [call("/Canvas/Left/Panels/" + other, "SetActive", other == tab) for other, _ in cat.TABS]
        b = label_button("Tab_" + tab, tab.capitalize(), (0, 1), (TAB_W / 2, -h / 2 - i * h), (TAB_W - 6, h - 6),
                         clicks, "#F2C9DDFF")
        out.append(b)
    return out


def right_panel():
    viewer = "Avatar"
    # Two by two below the language dropdown, wide enough for the longest translations
    # ("Restablecer", "إعادة تعيين" in the Arabic font, which is drawn larger).
    top = -LANG_H - 12
    w, h = 137, 56
    x = (w + 6) / 2
    tools = [
        label_button("Undo", "Undo", (0.5, 1), (-x, top - 34), (w, h), [call(viewer, "HistoryBack", component="GirlViewer")]),
        label_button("Redo", "Redo", (0.5, 1), (x, top - 34), (w, h), [call(viewer, "HistoryNext", component="GirlViewer")]),
        label_button("Reset", "Reset", (0.5, 1), (-x, top - 96), (w, h), [call(viewer, "Redesign", component="GirlViewer")]),
        label_button("Save", "Save", (0.5, 1), (x, top - 96), (w, h),
                     [call("/Canvas/Right/Save", "Redirect", component="GirlSaveController")], "#C9F2D6FF"),
    ]
    tools[3]["components"].append({
        "type": "GirlSaveController",
        "canContinue": [call("/Canvas/CartPanel", "SetActive", False), call("/Canvas/SavedPanel", "SetActive", True)],
        "cannotContinue": [call("/Canvas/CartPanel", "SetActive", True),
                           call("/Canvas/CartPanel", "Reflesh", component="OutfitCartView")]})
    color_panel = {
        "name": "ColorPanel", "transform": rect((0.5, 0), (0.5, 0), (0, 150), (280, 260)),
        "components": [{"type": "GirlColorManager", "picked": {"asset": "PickedColor"},
                        "palettes": [{"object": "/Canvas/Right/ColorPanel/Palette"}]}],
        "children": [
            {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -18), (0, 32)), "components": [text("Colour", 22)]},
            {"name": "Palette", "transform": rect((0, 0), (1, 1), (0, -10), (-10, -60)),
             "components": [{"type": "RawImage", "texture": {"asset": "sprites/ui/palette"}},
                            {"type": "ColorPicker", "color": {"asset": "PickedColor"},
                             "onPick": [call("/Canvas/Right/ColorPanel", "SetColor", component="GirlColorManager")]}]}]}
    return {"name": "Right", "transform": rect((1, 0), (1, 1), (-RIGHT_W / 2, 0), (RIGHT_W, 0)),
            "components": [image("#FFF7FBE6")], "children": [language_dropdown()] + tools + [color_panel]}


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


# ---- languages and banners ----------------------------------------------------------------

def language_system():
    """The Dil object: the CSV table, the language system (Arabic is right to left) and the
    font conversion to the Arabic font."""
    return {"name": "Dil", "components": [
        {"type": "Loom.DIL.DilCSVDictionary", "csvFile": {"asset": "translations"}, "LineSeperator": "RN"},
        {"type": "Loom.DIL.Dil", "arabicLanguages": [ARABIC], "debugNotFounds": True},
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
    """One hidden banner per kind at the top of the avatar area. They let clicks through, so a
    banner never hides a control while it shows."""
    centre = (LEFT_W - RIGHT_W) / 2
    out = []
    for _, name, colour, caption in BANNERS:
        out.append({"name": name, "active": False,
                    "transform": rect((0.5, 1), (0.5, 1), (centre, -44), (500, 60)),
                    "components": [image(colour, raycast=False)],
                    "children": [{"name": "Text", "transform": rect((0, 0), (1, 1), (0, 0), (-20, 0)),
                                  "components": [dict(text(caption, 22), raycastTarget=False)]}]})
    return {"name": "Banners", "transform": rect((0, 0), (1, 1)), "children": out}


def banner_reactors():
    """Event objects under the hub: the first reactor shows the kind's banner (hiding the
    others), the second hides it again BANNER_SECONDS later."""
    out = []
    for event, name, _, _ in BANNERS:
        show = [call("/Canvas/Banners/" + other, "SetActive", other == name) for _, other, _, _ in BANNERS]
        out.append({"name": event, "components": [
            {"type": "ExplosiveFireBoundEvent", "onFire": show},
            {"type": "ExplosiveFireBoundEvent", "delay": BANNER_SECONDS,
             "onFire": [call("/Canvas/Banners/" + name, "SetActive", False)]}]})
    return out


def overlays():
    cart = {
        "name": "CartPanel", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (520, 560)),
        "components": [image("#FFFFFFF2"), {"type": "OutfitCartView", "inventory": "Inventory",
                                             "lines": {"object": "/Canvas/CartPanel/Lines"},
                                             "totals": {"object": "/Canvas/CartPanel/Totals"}}],
        "children": [
            {"name": "Title", "transform": rect((0, 1), (1, 1), (0, -30), (0, 50)),
             "components": [text("Buy the missing pieces", 26)]},
            {"name": "Lines", "transform": rect((0, 0), (1, 1), (0, 40), (-40, -200)),
             "components": [text("", 18, align="UpperLeft")]},
            {"name": "Totals", "transform": rect((0, 0), (1, 0), (0, 115), (-40, 40)),
             "components": [text("", 20)]},
            label_button("BuyAll", "Buy all", (0.5, 0), (-90, 50), (160, 56),
                         [call("Systems", "BuyCart", "Inventory", component="MKT_Manager"),
                          call("/Canvas/CartPanel", "Reflesh", component="OutfitCartView"),
                          call("/Canvas/Left/Panels/tops/Viewport/Content/TopTee", "RefleshAll", component="GirlDataEditor"),
                          call("/Canvas/Right/Save", "Redirect", component="GirlSaveController")], "#C9F2D6FF"),
            label_button("Close", "Keep trying", (0.5, 0), (90, 50), (160, 56),
                         [call("/Canvas/CartPanel", "SetActive", False),
                          call("Avatar", "UpdateCombineWithCart", component="GirlViewer")]),
        ]}
    # Buy all re-runs the save check: when everything is owned it opens this panel, so the
    # cart panel closes itself here.
    saved = {
        "name": "SavedPanel", "active": False, "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (420, 200)),
        "components": [image("#FFFFFFF2")],
        "children": [
            {"name": "Title", "transform": rect((0, 0.4), (1, 1)), "components": [text("Outfit saved", 30)]},
            label_button("OK", "OK", (0.5, 0), (0, 45), (140, 56),
                         [call("/Canvas/SavedPanel", "SetActive", False)])]}
    saved["children"][1]["components"][1]["onClick"].insert(0, call("/Canvas/CartPanel", "SetActive", False))
    return [cart, saved]


def build(manifest, with_market=True, with_events=True):
    canvas = {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
              "children": [
                  {"name": "Left", "transform": rect((0, 0), (0, 1), (LEFT_W / 2, 0), (LEFT_W, 0)),
                   "components": [image("#FBE3EEFF")],
                   "children": tabs() + [{"name": "Panels", "transform": rect((0, 0), (1, 1), (TAB_W / 2, 0), (-TAB_W, 0)),
                                          "children": tab_panels(manifest)}]},
                  right_panel(), connection_indicator()] + overlays() + ([banners()] if with_events else [])}
    systems = {"name": "Systems", "components": []}
    if with_events:
        systems["components"].append({"type": "GameManager"})
        systems["children"] = banner_reactors()
    if with_market:
        systems["components"].append({"type": "MKT_Manager"})
    objects = [
        language_system(),
        {"name": "Main Camera", "transform": {"localPosition": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.3,
                         "backgroundColor": "#F6EEF3FF"}]},
        systems,
        avatar(manifest),
        backend(),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas,
    ]
    return {"$comment": "Generated by tools/catalogue/gen_scene.py from assets/art/manifest.json; edit the generator.",
            "objects": objects, "templates": {"PartButton": part_button_template()}}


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
        strip(scene, {"OutfitCartView", "MKT_Manager"})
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
