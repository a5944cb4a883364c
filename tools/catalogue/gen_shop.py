#!/usr/bin/env python3
"""Writes the shop screen and what it stands on:
  assets/scenes/shop.json              the shop: the market's products, the player's items with
                                       currencies and virtual goods apart, balances, the cart
                                       with totals and "Buy all", an equipment set (a bag and two
                                       accessory slots), the stock editor behind Settings, and a
                                       Back button to the dress-up screen
  assets/templates/MessageBanner.json  the message strip every screen places for the
                                       "MessageBoxSuccess"/"Warning"/"Error" bullets
  assets/data/market/shop_equipment.json  the equipment set and its slots' white lists

Every list entry, panel and control sits at the child paths the market components read by
default, so the components keep their default settings.
Run: python3 tools/catalogue/gen_shop.py"""

import json
import os

import catalogue as cat

SCENE = os.path.join(cat.ROOT, "assets", "scenes", "shop.json")
BANNER = os.path.join(cat.ROOT, "assets", "templates", "MessageBanner.json")
EQUIPMENT = os.path.join(cat.ROOT, "assets", "data", "market", "shop_equipment.json")

INK = "#3A2440FF"
DIL_IGNORE = {"type": "Loom.DIL.DilIgnore"}
CURRENCY_ICON = {"Coin": "sprites/ui/coin", "Gem": "sprites/ui/gem"}
PANEL = "#FFFFFFF2"
CARD = "#FFF7FBFF"
ACCENT = "#F4C6DCFF"

# The equipment set: slot name, caption, which looks fit (parts of the art manifest).
SLOTS = [
    ("Bag", "Bag", ["Bag"]),
    ("Accessory1", "Accessory 1", ["Accessory", "AccessoriesHandLeft", "AccessoriesHandRight",
                                    "AccessoriesHandDouble", "AccessoriesNeck", "AccessoriesEye"]),
    ("Accessory2", "Accessory 2", ["Accessory", "AccessoriesHandLeft", "AccessoriesHandRight",
                                    "AccessoriesHandDouble", "AccessoriesNeck", "AccessoriesEye"]),
]


# ---- small builders -----------------------------------------------------------------------

def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def fill(margin=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * margin, -2 * margin))


def text(t, size=18, align="MiddleCenter", color=INK):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def image(color="#FFFFFFFF", sprite=None, raycast=True):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"asset": sprite}
    return c


def comp(path, cls):
    return {"component": path, "type": cls}


def call(target, method, arg=None, cls=None, dynamic=False):
    c = {"target": comp(target, cls) if cls else {"object": target}, "method": method}
    if arg is not None:
        c["arg"] = arg
    if dynamic:
        c["dynamic"] = True
    return c


def obj(name, transform, components=(), children=(), active=True):
    o = {"name": name, "transform": transform, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def label(name, t, transform, size=18, align="MiddleCenter"):
    return obj(name, transform, [text(t, size, align)])


def button(name, caption, transform, on_click, color=ACCENT, size=18):
    return obj(name, transform, [image(color), {"type": "Button", "onClick": on_click}],
               [label("Text", caption, fill(), size)])


def row(spacing=8, vertical=False):
    return {"type": "VerticalLayoutGroup" if vertical else "HorizontalLayoutGroup", "spacing": spacing,
            "childControlWidth": False, "childControlHeight": False,
            "childForceExpandWidth": False, "childForceExpandHeight": False,
            "padding": {"left": 8, "right": 8, "top": 8, "bottom": 8}}


def scroll_list(name, transform, zone, empty_text):
    """A zone over a horizontal scroll view; entries go into Viewport/Content."""
    path = zone["$path"]
    del zone["$path"]
    zone["target"] = {"object": path + "/Viewport/Content"}
    zone["empty"] = {"object": path + "/Empty"}
    return obj(name, transform, [image(CARD), zone,
                                 {"type": "ScrollRect", "content": {"object": path + "/Viewport/Content"},
                                  "viewport": {"object": path + "/Viewport"}, "horizontal": True,
                                  "vertical": False, "movementType": "Clamped"}], [
        obj("Viewport", fill(), [image("#FFFFFF00"), {"type": "RectMask2D"}], [
            obj("Content", rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)),
                [row(), {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}])]),
        obj("Empty", fill(), [text(empty_text, 16)], active=False),
    ])


def entry(name, with_price, with_remove=False, draggable=True, width=96, height=116):
    """A list entry template: icon, name, count, price, in-cart marker (kept hidden)."""
    # The icon leaves room under it for a name on two lines; the small wallet entries keep
    # their name clear of a smaller icon.
    icon = 56 if height >= 110 else 44
    children = [
        obj("Icon", rect((0.5, 1), (0.5, 1), (0, -6 - icon / 2), (icon, icon)),
            [image(raycast=False), {"type": "ItemInfo_Icon"}]),
        obj("Name", rect((0, 0), (1, 0), (0, 38 if height >= 110 else 22), (-6, 20)), [text("", 13), {"type": "ItemInfo_NameHeader"}, DIL_IGNORE]),
        obj("Count", rect((1, 1), (1, 1), (-14, -12), (28, 20)), [text("", 13), {"type": "ItemInfo_Count"}]),
    ]
    if with_price:
        children += [
            obj("PriceImage", rect((0, 0), (0, 0), (22, 12), (18, 18)), [image(raycast=False)]),
            obj("PriceCount", rect((0, 0), (1, 0), (12, 12), (-30, 20)), [text("", 14)]),
            obj("inCart", rect((0, 1), (0, 1), (14, -12), (22, 22)), [image("#8BD3A8FF", raycast=False)],
                [label("Text", "+", fill(), 14)], active=False),
        ]
    if with_remove:
        children.append(button("Remove", "x", rect((1, 1), (1, 1), (-12, -12), (22, 22)), [], "#F7B8B8FF", 14))
    comps = [image(CARD), {"type": "CanvasGroup"},
             {"type": "LayoutElement", "preferredWidth": width, "preferredHeight": height}]
    if draggable:
        comps.append({"type": "Draggable"})
    o = obj(name, rect((0, 0), (0, 0), (0, 0), (width, height)), comps, children, active=False)
    return o


def count_panel(name, cls, accept_caption, accept_method, with_price=True, with_browse=False):
    """A confirming panel with the count chooser at the default child paths."""
    me = "Canvas/Panels/" + name
    body = [
        obj("Item", rect((0, 1), (0, 1), (80, -70), (120, 100)), [image(CARD), {"type": "Button"}], [
            obj("Image", rect((0.5, 1), (0.5, 1), (0, -36), (60, 60)), [image(raycast=False)]),
            label("Name", "", rect((0, 0), (1, 0), (0, 14), (0, 22)), 14),
        ] + ([button("Back", "<", rect((0, 0.5), (0, 0.5), (-16, 0), (28, 40)), [call(me, "Back", cls=cls)]),
              button("Next", ">", rect((1, 0.5), (1, 0.5), (16, 0), (28, 40)), [call(me, "Next", cls=cls)])]
             if with_browse else [])),
        label("From", "", rect((0, 1), (1, 1), (70, -40), (-180, 26)), 16),
        label("To", "", rect((0, 1), (1, 1), (70, -70), (-180, 26)), 16),
        obj("Input", rect((0, 1), (1, 1), (60, -130), (-160, 40)), [], [
            obj("Slider", rect((0, 0.5), (1, 0.5), (-70, 0), (-160, 20)),
                [image("#EBDDE5FF"), {"type": "Slider", "wholeNumbers": True,
                                       "fillRect": {"object": me + "/Body/Input/Slider/Fill"},
                                       "onValueChanged": [call(me, "OnSliderUpdate", cls=cls, dynamic=True)]}],
                [obj("Fill", rect((0, 0), (1, 1)), [image(ACCENT, raycast=False)])]),
            obj("Count", rect((1, 0.5), (1, 0.5), (-110, 0), (60, 34)),
                [image(), {"type": "InputField", "textComponent": {"component": me + "/Body/Input/Count/Text"},
                           "onValueChanged": [call(me, "OnInputUpdate", cls=cls)]}],
                [label("Text", "1", fill(4), 18)]),
            button("Minus", "-", rect((1, 0.5), (1, 0.5), (-60, 0), (34, 34)), [call(me, "Decrease", cls=cls)]),
            button("Plus", "+", rect((1, 0.5), (1, 0.5), (-22, 0), (34, 34)), [call(me, "Increase", cls=cls)]),
            button("Max", "Max", rect((1, 0.5), (1, 0.5), (26, 0), (50, 34)), [call(me, "SetMax", cls=cls)]),
        ]),
    ]
    if with_price:
        body += [
            obj("InputPrice", rect((0, 1), (1, 1), (0, -180), (-40, 40)), [], [
                label("Text", "", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (120, 34)), 22),
                button("Back", "<", rect((0.5, 0.5), (0.5, 0.5), (-90, 0), (34, 34)), [call(me, "PriceBack", cls=cls)]),
                button("Next", ">", rect((0.5, 0.5), (0.5, 0.5), (90, 0), (34, 34)), [call(me, "PriceNext", cls=cls)]),
            ]),
            obj("Price", rect((0, 1), (1, 1), (0, -220), (-40, 30)), [], [
                obj("Image", rect((0.5, 0.5), (0.5, 0.5), (-50, 0), (26, 26)), [image(raycast=False)]),
                label("Name", "", rect((0.5, 0.5), (0.5, 0.5), (20, 0), (110, 26)), 16),
            ]),
        ]
    children = [
        obj("Header", rect((0, 1), (1, 1), (0, -22), (0, 44)), [image(ACCENT, raycast=False)],
            [label("Text", accept_caption, fill(), 22)]),
        obj("Body", rect((0, 0), (1, 1), (0, 10), (0, -110)), [], body),
        button("Accept", accept_caption, rect((0.5, 0), (0.5, 0), (-70, 34), (120, 44)),
               [call(me, accept_method, cls=cls)], "#C9F2D6FF"),
        button("Close", "Close", rect((0.5, 0), (0.5, 0), (70, 34), (120, 44)), [call(me, "Close", cls=cls)]),
    ]
    panel = {"type": cls, "infoPanel": {"component": "Canvas/Panels/Info", "type": "MKT_ItemInfoPanel"}}
    return obj(name, rect((0.5, 0.5), (0.5, 0.5), (0, 0), (460, 380)), [image(PANEL), panel], children,
               active=False)


def info_panel():
    me = "Canvas/Panels/Info"
    return obj("Info", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (380, 320)),
               [image(PANEL), {"type": "MKT_ItemInfoPanel", "list": {"object": me + "/List"}}], [
        obj("List", rect((0, 0), (1, 1), (0, 30), (-20, -80)), [row(6, vertical=True)], [
            obj("Icon", rect((0, 1), (0, 1), (0, 0), (80, 80)), [image(raycast=False), {"type": "ItemInfo_Icon"}]),
            obj("Name", rect((0, 1), (0, 1), (0, 0), (340, 28)), [text("", 20), {"type": "ItemInfo_NameHeader"}, DIL_IGNORE]),
            obj("Description", rect((0, 1), (0, 1), (0, 0), (340, 44)),
                [text("", 15), {"type": "ItemInfo_Description"}]),
            obj("Count", rect((0, 1), (0, 1), (0, 0), (340, 24)), [text("", 15), {"type": "ItemInfo_Count"}]),
        ]),
        button("Function", "", rect((0.5, 0), (0.5, 0), (-70, 30), (130, 44)), [], "#C9F2D6FF"),
        button("Close", "Close", rect((0.5, 0), (0.5, 0), (70, 30), (130, 44)),
               [call(me, "Hide", cls="MKT_ItemInfoPanel")]),
    ], active=False)


def slot(name, caption, x):
    me = "Canvas/Equipment/" + name
    def highlight(can, cannot):
        return [call(me + "/Can", "SetActive", can), call(me + "/Cannot", "SetActive", cannot)]
    return obj(name, rect((0, 0.5), (0, 0.5), (x, -6), (100, 100)),
               [image("#EBDDE5FF"), {"type": "MKT_SlotDropZone", "equipmentName": "Outfit", "slotName": name,
                              "infoPanel": {"component": "Canvas/Panels/Info", "type": "MKT_ItemInfoPanel"},
                              "whenDefault": highlight(False, False), "whenCanEquip": highlight(True, False),
                              "whenCannotEquip": highlight(False, True)}], [
        obj("Can", fill(), [image("#C9F2D6FF", raycast=False)], active=False),
        obj("Cannot", fill(), [image("#F7B8B8FF", raycast=False)], active=False),
        obj("Item", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (80, 80)),
            [image("#FFFFFF00"), {"type": "CanvasGroup"}, {"type": "Draggable"},
             {"type": "Button", "onClick": [call(me, "ShowItemInfo", cls="MKT_SlotDropZone")]}], [
            obj("Icon", fill(6), [image(raycast=False), {"type": "ItemInfo_Icon"}]),
        ], active=False),
        obj("Empty", fill(), [text(caption, 14)]),
    ])


def balance(name, currency, x):
    return obj(name, rect((1, 0.5), (1, 0.5), (x, 0), (110, 40)), [image(CARD, raycast=False)], [
        obj("Icon", rect((0, 0.5), (0, 0.5), (20, 0), (30, 30)), [image("#FFFFFFFF", CURRENCY_ICON[currency], raycast=False)]),
        obj("Count", rect((0, 0), (1, 1), (18, 0), (-40, 0)),
            [text("?", 20), {"type": "InventoryInfo_ItemCount", "inventoryName": "Inventory",
                             "itemType": {"asset": currency}}]),
    ])


def gems_tab():
    """The gems the market sells by the count, in a tab of their own."""
    return button("Gems", "Gems", rect((0, 0.5), (0, 0.5), (405, 0), (100, 26)),
                  [call("Canvas/Market/List", "SetFilter", {"asset": "GemsOnly", "type": "MKT_Filter"},
                        cls="MKT_MarketDropZone")], "#FFFFFFFF", 14)


def cart_total(currency):
    """One line of the cart's totals: the currency's icon and the amount."""
    return obj(currency, rect((0, 1), (0, 1), (0, 0), (140, 24)), [text("0", 18)], [
        obj("Icon", rect((0, 0.5), (0, 0.5), (22, 0), (22, 22)),
            [image("#FFFFFFFF", CURRENCY_ICON[currency], raycast=False)])])


def stock_editor():
    me = "Canvas/Panels/StockEditor"
    cls = "MKT_MarketInventoryMenu"
    zone = {"$path": me + "/Stock", "type": cls, "market_name": "Market",
            "prototype": {"object": "Canvas/Templates/StockEntry"}, "currencies": {"asset": "Currencies"}}
    stock = scroll_list("Stock", rect((0, 1), (1, 1), (0, -110), (-20, 140)), zone, "")
    # The editor reads its manager controls under its own object.
    stock["components"][1].pop("empty")
    sample = obj("Sample", rect((0, 1), (0, 1), (0, 0), (420, 40)), [], [
        obj("Image", rect((0, 0.5), (0, 0.5), (24, 0), (30, 30)), [image(raycast=False)]),
        label("SellCaption", "SELL", rect((0, 0.5), (0, 0.5), (80, 0), (60, 30)), 14),
        obj("SELL", rect((0, 0.5), (0, 0.5), (150, 0), (80, 32)),
            [image(), {"type": "InputField", "textComponent": {"component": me + "/Stock/Manager/List/Viewport/Content/Sample/SELL/Text"}}],
            [label("Text", "-1", fill(4), 16)]),
        label("BuyCaption", "BUY", rect((0, 0.5), (0, 0.5), (230, 0), (60, 30)), 14),
        obj("BUY", rect((0, 0.5), (0, 0.5), (300, 0), (80, 32)),
            [image(), {"type": "InputField", "textComponent": {"component": me + "/Stock/Manager/List/Viewport/Content/Sample/BUY/Text"}}],
            [label("Text", "-1", fill(4), 16)]),
    ], active=False)
    manager = obj("Manager", rect((0, 0), (1, 0), (0, -150), (0, 160)), [], [
        label("Select", "Select an item of the stock", rect((0.5, 1), (0.5, 1), (0, -20), (400, 30)), 16),
        button("AddProduct", "Sell this type", rect((0, 1), (0, 1), (90, -20), (160, 36)),
               [call(me + "/Stock", "AddProduct", cls=cls)]),
        button("AddUnique", "Sell this piece", rect((0, 1), (0, 1), (260, -20), (160, 36)),
               [call(me + "/Stock", "AddUnique", cls=cls)]),
        button("Save", "Save prices", rect((1, 1), (1, 1), (-260, -20), (160, 36)),
               [call(me + "/Stock", "Save", cls=cls)], "#C9F2D6FF"),
        button("Remove", "Withdraw", rect((1, 1), (1, 1), (-90, -20), (160, 36)),
               [call(me + "/Stock", "Remove", cls=cls)], "#F7B8B8FF"),
        obj("List", rect((0, 0), (1, 1), (0, -20), (-20, -50)), [image(CARD)], [
            obj("Viewport", fill(), [{"type": "RectMask2D"}], [
                obj("Content", fill(), [row(4, vertical=True)], [sample])])]),
    ])
    stock["children"].append(manager)
    return obj("StockEditor", rect((0.5, 0.5), (0.5, 0.5), (0, 40), (900, 480)), [image(PANEL)], [
        label("Title", "Stock editor", rect((0, 1), (1, 1), (0, -20), (0, 36)), 22),
        stock,
        button("Close", "Close", rect((1, 1), (1, 1), (-60, -20), (100, 34)),
               [call(me, "SetActive", False)]),
    ], active=False)


def canvas():
    market_zone = {"$path": "Canvas/Market/List", "type": "MKT_MarketDropZone",
                   "marketMenu": {"component": "Canvas/Market", "type": "MKT_MarketMenu"},
                   "prototype": {"object": "Canvas/Templates/Product"}}
    inventory_zone = {"$path": "Canvas/Inventory/List", "type": "MKT_InventoryDropZone",
                      "inventoryMenu": {"component": "Canvas/Inventory", "type": "MKT_InventoryMenu"},
                      "prototype": {"object": "Canvas/Templates/Owned"},
                      "infoPanel": {"component": "Canvas/Panels/Info", "type": "MKT_ItemInfoPanel"}}
    totals = []
    for cur in ("Coin", "Gem"):
        totals += [call("Canvas/Cart/List", "SetTotalPriceCurrency", {"asset": cur, "type": "MKT_Item"},
                        cls="MKT_CartDropZone"),
                   call("Canvas/Cart/List", "GetTotalPrice", {"component": "Canvas/Cart/Totals/" + cur, "type": "Text"},
                        cls="MKT_CartDropZone")]
    cart_zone = {"$path": "Canvas/Cart/List", "type": "MKT_CartDropZone", "inventory_name": "Inventory",
                 "prototype": {"object": "Canvas/Templates/CartLine"},
                 "infoPanel": {"component": "Canvas/Panels/Info", "type": "MKT_ItemInfoPanel"},
                 "CanBuy": totals + [call("Canvas/Cart/BuyAll", "SetActive", True)],
                 "CannotBuy": totals + [call("Canvas/Cart/BuyAll", "SetActive", False)]}
    cart_zone["WhenCartChanged"] = [call("Canvas/Market/List", "Reflesh", cls="MKT_MarketDropZone")]
    me_panels = "Canvas/Panels/"
    return {
        "name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}],
        "children": [
            obj("Background", fill(), [image("#F6EEF3FF", raycast=False)]),
            obj("Templates", fill(), [], [
                entry("Product", True), entry("Owned", False), entry("CartLine", True, with_remove=True,
                                                                    draggable=False),
                entry("StockEntry", True), entry("Currency", False, draggable=False, width=80, height=90),
                entry("Virtual", False, draggable=False, width=80, height=90),
            ], active=True),
            obj("TopBar", rect((0, 1), (1, 1), (0, -32), (0, 64)), [image(PANEL)], [
                button("Back", "Back", rect((0, 0.5), (0, 0.5), (70, 0), (110, 44)),
                       [call("Systems", "LoadScene", "dressup", cls="SceneSwitch")]),
                label("Title", "Shop", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (300, 44)), 28),
                button("Settings", "Settings", rect((0, 0.5), (0, 0.5), (200, 0), (120, 44)),
                       [call(me_panels + "StockEditor", "SetActive", True)]),
                balance("Coins", "Coin", -190),
                balance("Gems", "Gem", -70),
            ]),
            obj("Market", rect((0, 1), (1, 1), (0, -160), (-20, 180)),
                [image("#FFFFFF00", raycast=False),
                 {"type": "MKT_MarketMenu", "market_name": "Market",
                  "exchangePanel": {"component": me_panels + "Exchange", "type": "MKT_ExchangePanel"},
                  "add2cartPanel": {"component": me_panels + "AddCart", "type": "MKT_AddCartPanel"},
                  "infoPanel": {"component": me_panels + "Info", "type": "MKT_ItemInfoPanel"}}], [
                label("Header", "Market", rect((0, 1), (0, 1), (90, -14), (180, 28)), 20, "MiddleLeft"),
                label("Hint", "Drag a product onto your items to buy it, or onto the cart",
                      rect((0, 1), (1, 1), (-140, -14), (-760, 28)), 14),
                obj("Tabs", rect((1, 1), (1, 1), (-245, -14), (470, 28)), [], [
                    button("All", "All", rect((0, 0.5), (0, 0.5), (55, 0), (100, 26)),
                           [call("Canvas/Market/List", "ClearFilters", cls="MKT_MarketDropZone")], "#FFFFFFFF", 14),
                    button("Bags", "Bags", rect((0, 0.5), (0, 0.5), (165, 0), (100, 26)),
                           [call("Canvas/Market/List", "SetFilter", {"asset": "BagsOnly", "type": "MKT_Filter"},
                                 cls="MKT_MarketDropZone")], "#FFFFFFFF", 14),
                    button("Accessories", "Accessories", rect((0, 0.5), (0, 0.5), (285, 0), (120, 26)),
                           [call("Canvas/Market/List", "SetFilter", {"asset": "AccessoriesOnly", "type": "MKT_Filter"},
                                 cls="MKT_MarketDropZone")], "#FFFFFFFF", 14),
                    gems_tab(),
                ]),
                scroll_list("List", rect((0, 0), (1, 1), (0, -14), (0, -28)), market_zone, "Nothing for sale"),
            ]),
            obj("Inventory", rect((0, 1), (1, 1), (-110, -350), (-240, 180)),
                [image("#FFFFFF00", raycast=False),
                 {"type": "MKT_InventoryMenu", "inventory_name": "Inventory",
                  "currencyPrototype": {"object": "Canvas/Templates/Currency"},
                  "virtualPrototype": {"object": "Canvas/Templates/Virtual"},
                  "currencyList": {"object": "Canvas/Wallet/Currencies"},
                  "virtualList": {"object": "Canvas/Wallet/Virtuals"},
                  "transferPanel": {"component": me_panels + "Transfer", "type": "MKT_TransferPanel"},
                  "infoPanel": {"component": me_panels + "Info", "type": "MKT_ItemInfoPanel"}}], [
                label("Header", "Inventory", rect((0, 1), (0, 1), (90, -14), (180, 28)), 20, "MiddleLeft"),
                label("Hint", "Drag an item onto the market to sell it, onto a slot to wear it",
                      rect((0, 1), (1, 1), (100, -14), (-400, 28)), 14),
                scroll_list("List", rect((0, 0), (1, 1), (0, -14), (0, -28)), inventory_zone, "You own nothing yet"),
            ]),
            obj("Wallet", rect((1, 1), (1, 1), (-120, -350), (220, 180)), [image(CARD, raycast=False)], [
                label("Header", "Currencies", rect((0, 1), (1, 1), (0, -14), (0, 28)), 16),
                obj("Currencies", rect((0, 1), (1, 1), (0, -70), (0, 90)), [row(4)]),
                obj("Virtuals", rect((0, 0), (1, 0), (0, 30), (0, 50)), [row(4)]),
            ]),
            obj("Cart", rect((0, 0), (0.6, 0), (0, 110), (-20, 200)), [image("#FFFFFF00", raycast=False)], [
                label("Header", "Cart", rect((0, 1), (0, 1), (90, -14), (180, 28)), 20, "MiddleLeft"),
                scroll_list("List", rect((0, 0), (1, 1), (-80, -14), (-160, -28)), cart_zone, "The cart is empty"),
                obj("Totals", rect((1, 0.5), (1, 0.5), (-80, 30), (150, 60)), [row(2, vertical=True)], [
                    cart_total("Coin"), cart_total("Gem"),
                ]),
                button("BuyAll", "Buy all", rect((1, 0.5), (1, 0.5), (-80, -30), (130, 44)),
                       [call("Canvas/Cart/List", "BuyCart", cls="MKT_CartDropZone")], "#C9F2D6FF"),
                button("Clear", "Empty the cart", rect((1, 0.5), (1, 0.5), (-80, -80), (130, 34)),
                       [call("Canvas/Cart/List", "ClearCart", cls="MKT_CartDropZone")], "#FFFFFFFF", 14),
            ]),
            obj("Equipment", rect((0.6, 0), (1, 0), (0, 110), (-20, 200)), [image(CARD, raycast=False)],
                [label("Header", "Equipment", rect((0, 1), (1, 1), (0, -14), (0, 28)), 20)] +
                [slot(n, c, 70 + 120 * i) for i, (n, c, _) in enumerate(SLOTS)]),
            obj("Panels", fill(), [], [
                count_panel("Exchange", "MKT_ExchangePanel", "BUY", "DoExchange"),
                count_panel("AddCart", "MKT_AddCartPanel", "Add To Cart", "AddToCart"),
                count_panel("Transfer", "MKT_TransferPanel", "Transfer", "DoTransfer", with_price=False),
                count_panel("EquipPanel", "MKT_EquipPanel", "Equip", "Equip", with_price=False, with_browse=True),
                info_panel(),
                stock_editor(),
            ]),
            {"name": "MessageBanner", "template": "MessageBanner"},
        ]}


def message_banner():
    """The one message strip: it fills the object it is placed in and shows its box along that
    object's bottom edge. Its labels are written in the player's language by the banner itself."""
    ignore = {"type": "Loom.DIL.DilIgnore"}
    return obj("MessageBanner", fill(), [{"type": "Loom.GMES.MessageBoxBanner", "seconds": 3}], [
        obj("Box", rect((0, 0), (1, 0), (0, 70), (-20, 76)), [image("#C9F2D6F2", raycast=False)],
            [obj("Text", rect((0, 0.4), (1, 1), (0, 0), (-20, 0)), [text("", 21), ignore]),
             obj("Detail", rect((0, 0), (1, 0.45), (0, 0), (-20, 0)), [text("", 16), ignore], active=False)],
            active=False)])


# ---- fitting the screen -------------------------------------------------------------------
# The shop is written for a 1280x720 canvas; a canvas scaler keeps that unit size on every
# screen (720x1280 on a portrait one), and on a portrait screen the sections take the places
# below: stacked down the screen, each across its width, the hints under their lists so they
# never crowd the header rows. In Arabic the engine mirrors the whole layout.

def canvas_scaler():
    return {"type": "CanvasScaler", "referenceResolution": [1280, 720], "screenMatchMode": "Expand",
            "rotateReferenceForPortrait": True}


def portrait(o, anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    o.setdefault("components", []).append(
        {"type": "OrientationLayout", "portraitAnchorMin": list(anchor_min), "portraitAnchorMax": list(anchor_max),
         "portraitAnchoredPosition": list(pos), "portraitSizeDelta": list(size), "portraitPivot": list(pivot)})


def fit_portrait(canvas):
    kids = {c["name"]: c for c in canvas["children"]}
    canvas["components"].append(canvas_scaler())
    top = (0, 1), (1, 1)
    # Top bar: buttons and balances on the first row, the title under them.
    bar = kids["TopBar"]
    portrait(bar, *top, (0, -56), (0, 112))
    bar_kids = {c["name"]: c for c in bar["children"]}
    for name, left in (("Back", True), ("Settings", True), ("Coins", False), ("Gems", False)):
        t = bar_kids[name]["transform"]
        a = (0, 1) if left else (1, 1)
        portrait(bar_kids[name], a, a, (t["anchoredPosition"][0], -32), t["sizeDelta"])
    portrait(bar_kids["Title"], (0.5, 0), (0.5, 0), (0, 26), (300, 40))
    if "WatchForGems" in bar_kids:  # beside the title, at the right end of its row
        portrait(bar_kids["WatchForGems"], (1, 0), (1, 0), (-100, 28), bar_kids["WatchForGems"]["transform"]["sizeDelta"])
    # Sections down the screen: (name, top, height).
    y = 122
    for name, h in (("Market", 230), ("Inventory", 230), ("Wallet", 170), ("Cart", 230), ("Equipment", 0)):
        if name == "Equipment":
            portrait(kids[name], (0, 0), (1, 0), (0, 8), (-20, 1280 - 8 - y), (0.5, 0))
            break
        portrait(kids[name], *top, (0, -y), (-20, h), (0.5, 1))
        y += h + 10
    for name in ("Market", "Inventory"):
        section = {c["name"]: c for c in kids[name]["children"]}
        portrait(section["List"], (0, 0), (1, 1), (0, 0), (0, -56))
        portrait(section["Hint"], (0, 0), (1, 0), (0, 14), (-20, 28))
    # The cart's list leaves room for the totals and buttons at its side, as in landscape.


def equipment_outfit():
    """What goes into the equipment's slots is what the avatar wears (the outfit the dress-up
    screen keeps)."""
    return {"type": "EquipmentOutfit", "equipmentName": "Outfit", "storage": {"asset": "SavedOutfit"}}


def language_reactor():
    """After a language switch the lists are told their items again, so names, prices and
    counts are shown in the new language."""
    zones = [("Canvas/Market/List", "MKT_MarketDropZone"), ("Canvas/Inventory/List", "MKT_InventoryDropZone"),
             ("Canvas/Cart/List", "MKT_CartDropZone")]
    zones += [("Canvas/Equipment/" + n, "MKT_SlotDropZone") for n, _, _ in SLOTS]
    on_fire = [call(path, "Reflesh", cls=cls) for path, cls in zones]
    on_fire.append(call("Canvas/Inventory", "Reflesh", cls="MKT_InventoryMenu"))
    return {"name": "Language", "children": [
        {"name": "Set", "components": [{"type": "Loom.GMES.ExplosiveFireBoundEvent", "onFire": on_fire}]}]}


def fitted(doc):
    """The finished scene fitted to every screen (after everything is on its canvas)."""
    fit_portrait(next(o for o in doc["objects"] if o["name"] == "Canvas"))
    return doc


def scene():
    return {"$comment": "written by tools/catalogue/gen_shop.py", "objects": [
        {"name": "Dil", "components": [
            {"type": "Loom.DIL.DilCSVDictionary", "csvFile": {"asset": "translations"}, "LineSeperator": "RN"},
            {"type": "Loom.DIL.Dil", "arabicLanguages": [3], "debugNotFounds": False},
            {"type": "Loom.DIL.FontConverter", "convertations": [
                {"name": "arabic", "previousFont": None, "nextFont": {"asset": "NotoNaskhArabic-Regular"},
                 "fontSizeRatio": 1.2, "languages": [3]}]}]},
        {"name": "Main Camera", "transform": {"localPosition": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5.3,
                         "backgroundColor": "#F6EEF3FF"}]},
        {"name": "Systems", "components": [{"type": "GameManager"}, {"type": "MKT_Manager"}, {"type": "SceneSwitch"},
                                           equipment_outfit()],
         "children": [language_reactor()]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        canvas(),
    ]}


# ---- a rewarded video for gems ------------------------------------------------------------

REWARD_GEMS = 5


def rewarded_offer():
    """The advertising object (test ads on the desktop, no banner here) and the "watch for gems"
    button of the top bar. The gems are granted only when the video was watched to the end
    (RewardedGiveRewardEvent); a video that cannot load turns the button's caption to say so,
    and a click tries again."""
    me = "Canvas/TopBar/WatchForGems"
    ads = {"name": "Ads", "components": [
        {"type": "Loom.Rewards.AdmobAdsSystem", "appId": "desktop-test-app", "BannerUnitId": "shop-banner",
         "InterstitialUnitId": "shop-interstitial", "RewardedUnitId": "shop-gems", "ShowBannerOnStart": False,
         "RewardedLoaded": [call(me + "/Ready", "SetActive", True), call(me + "/Unavailable", "SetActive", False)],
         "RewardedLoadFail": [call(me + "/Ready", "SetActive", False), call(me + "/Unavailable", "SetActive", True)],
         "RewardedGiveRewardEvent": [
             call("Ads", "GiveCountable", float(REWARD_GEMS), cls="MKT_ItemCreator"),
             call("Systems", "SaveDatabase", cls="GameManager"),
             call("Canvas/TopBar/Gems/Count", "Reflesh", cls="InventoryInfo_ItemCount"),
             call("Canvas/Inventory", "Reflesh", cls="MKT_InventoryMenu"),
             call("Systems", "FireEvent", 'MessageBoxSuccess "You got %d gems"' % REWARD_GEMS, cls="GameManager")]},
        {"type": "MKT_ItemCreator", "targetInventory": "Inventory", "countable": {"type": {"name": "Gem"}, "count": 0.0}}]}
    button = obj("WatchForGems", rect((1, 0.5), (1, 0.5), (-345, 0), (180, 44)),
                 [image("#C9E8F7FF"), {"type": "Button", "onClick": [
                     call("Ads", "Show", "rewarded", cls="Loom.Rewards.AdmobAdsSystem")]}],
                 [label("Ready", "Watch for %d gems" % REWARD_GEMS, fill(), 16),
                  obj("Unavailable", fill(), [text("No video right now", 15)], active=False)])
    return ads, button


def with_rewarded_offer(doc):
    ads, button = rewarded_offer()
    canvas_obj = next(o for o in doc["objects"] if o["name"] == "Canvas")
    bar = next(c for c in canvas_obj["children"] if c["name"] == "TopBar")
    bar["children"].append(button)
    doc["objects"].append(ads)
    return doc


def equipment(manifest):
    looks = {}
    for part, look in cat.wearable_looks(manifest):
        looks.setdefault(part["part"], []).append(look["name"])
    assets = [{"type": "Loom.MKT.MKT_StandartEquipmentController", "name": "OutfitEquipmentController"}]
    lists = {}
    for name, _, parts in SLOTS:
        key = "BagLooks" if parts == ["Bag"] else "AccessoryLooks"
        lists[key] = sorted({n for p in parts for n in looks.get(p, [])})
    for key, names in lists.items():
        assets.append({"type": "Loom.MKT.MKT_AbstractInventory", "name": key,
                       "items": [{"asset": n, "type": "Loom.MKT.MKT_Item"} for n in names]})
    # The market's tabs show one white list at a time.
    for name, key in (("BagsOnly", "BagLooks"), ("AccessoriesOnly", "AccessoryLooks")):
        assets.append({"type": "MKT_WhiteListFilter", "name": name, "whiteLists": [{"asset": key}]})
    assets.append({"type": "Loom.MKT.MKT_Equipments", "name": "OutfitEquipment", "slots": [
        {"name": name, "type": "Unique", "minCount": 1.0, "maxCount": 1.0,
         "whiteLists": [{"asset": "BagLooks" if parts == ["Bag"] else "AccessoryLooks"}]}
        for name, _, parts in SLOTS]})
    assets.append({"type": "MKT_WhiteListFilter", "name": "GemsOnly", "whiteLists": [{"asset": "GemsForSale"}]})
    assets.append({"type": "Loom.MKT.MKT_AbstractInventory", "name": "GemsForSale", "types": ["Gem"]})
    return {"assets": assets}


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path, cat.ROOT))


def main():
    manifest = cat.load_manifest()
    cat.check(manifest)
    write(BANNER, message_banner())
    write(EQUIPMENT, equipment(manifest))
    write(SCENE, fitted(with_rewarded_offer(scene())))


if __name__ == "__main__":
    main()
