#!/usr/bin/env python3
"""Writes the dress-up scene, assets/scenes/dressup.json, from the art manifest.

Layout for a 1280x720 screen: the avatar drawn by sprite renderers in the middle (one
selector per part and layer, in draw order, each with one child per look); on the left the
category tabs and, per tab, a scrolling grid of part buttons; on the right undo, redo, reset,
save and the colour palette; the cart and "outfit saved" panels open over everything.

Run: python3 tools/catalogue/gen_scene.py [--out FILE] [--without-market] [--without-events]"""

import argparse
import json
import os

import catalogue as cat

LEFT_W = 460          # width of the tabs + grid panel
TAB_W = 130
RIGHT_W = 300
BUTTON = 96           # part button cell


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
    tools = [
        label_button("Undo", "Undo", (0.5, 1), (-95, -40), (90, 56), [call(viewer, "HistoryBack", component="GirlViewer")]),
        label_button("Redo", "Redo", (0.5, 1), (0, -40), (90, 56), [call(viewer, "HistoryNext", component="GirlViewer")]),
        label_button("Reset", "Reset", (0.5, 1), (95, -40), (90, 56), [call(viewer, "Redesign", component="GirlViewer")]),
        label_button("Save", "Save", (0.5, 1), (0, -115), (280, 60),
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
            "components": [image("#FFF7FBE6")], "children": tools + [color_panel]}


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
                  right_panel()] + overlays()}
    systems = {"name": "Systems", "components": []}
    if with_events:
        systems["components"].append({"type": "GameManager"})
    if with_market:
        systems["components"].append({"type": "MKT_Manager"})
    objects = [
        {"name": "Main Camera", "transform": {"localPosition": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.3,
                         "backgroundColor": "#F6EEF3FF"}]},
        systems,
        avatar(manifest),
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
    a = ap.parse_args()
    manifest = cat.load_manifest()
    cat.check(manifest)
    scene = build(manifest, not a.without_market, not a.without_events)
    if a.without_market:
        strip(scene, {"OutfitCartView", "MKT_Manager"})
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
