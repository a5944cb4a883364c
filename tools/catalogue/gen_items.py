#!/usr/bin/env python3
"""Writes the avatar's market data to assets/data/avatar/:
  items.json        an MKT_Item for every wearable look (display names in the four languages,
                    icon, category = its part, description)
  (the currencies Coin and Gem are the market's own, in assets/data/market/currencies.json)
  market_setup.json the rule objects, the starting inventory (coins, gems, the default outfit's
                    looks and a few more), the market stock (every look as a unique product) and
                    the registry naming them "Inventory" and "Market"
Run: python3 tools/catalogue/gen_items.py"""

import json
import os

import catalogue as cat
from names import look_names

OUT = os.path.join(cat.ROOT, "assets", "data", "avatar")


def prop(key, text):
    return {"key": key, "value": {"type": "STRING", "stringValue": text}}


def item(part, look):
    icon = os.path.splitext(look["icon"])[0]
    names = look_names(look["name"])
    if not names:
        raise SystemExit("look %s has no display names (tools/catalogue/names.py)" % look["name"])
    en, tr, es, ar = names
    return {
        "type": "Loom.MKT.MKT_Item",
        "name": look["name"],
        "isCountable": False,
        "isVirtualOrCurrency": False,
        "properties": [
            prop("name", en), prop("name_tr", tr), prop("name_es", es), prop("name_ar", ar),
            prop("icon", "sprites/" + icon),
            prop("category", part["part"]),
            prop("description", "%s for the %s" % (en, cat.PART_TITLES[part["part"]].lower())),
        ],
    }


def stack_products():
    """Products sold by the count from the market's stock: gems for coins."""
    return [{"item": ref("Gem"),
             "prices": [{"currency": ref("Coin"), "price": float(cat.GEM_PRICE), "priceForGet": float(cat.GEM_PRICE) / 2}]}]


def ref(name):
    return {"name": name}


def write(name, doc):
    path = os.path.join(OUT, name)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path, cat.ROOT))


def main():
    manifest = cat.load_manifest()
    cat.check(manifest)
    os.makedirs(OUT, exist_ok=True)
    looks = list(cat.wearable_looks(manifest))
    write("items.json", {"assets": [item(p, l) for p, l in looks]})

    owned = sorted(cat.default_looks(manifest) | set(cat.STARTER_LOOKS))
    products = []
    index_in_part = {}
    for part, look in looks:
        i = index_in_part.get(part["part"], 0)
        index_in_part[part["part"]] = i + 1
        cur, amount = cat.price_of(part["part"], i)
        products.append({
            "item": {"type": ref(look["name"])},
            "prices": [{"currency": ref(cur), "price": float(amount), "priceForGet": float(amount) / 2}],
        })
    write("market_setup.json", {"assets": [
        {"type": "Loom.MKT.MKT_StandartInventoryController", "name": "AvatarInventoryController"},
        {"type": "Loom.MKT.MKT_StandartMarketController", "name": "AvatarMarketController"},
        {"type": "Loom.MKT.MKT_Inventory", "name": "StartingInventory",
         "countables": [{"type": ref("Coin"), "count": float(cat.START_COINS)},
                        {"type": ref("Gem"), "count": float(cat.START_GEMS)}],
         "uniques": [{"type": ref(n)} for n in owned]},
        {"type": "Loom.MKT.MKT_Market", "name": "MarketStock",
         # The market's own purse: it pays for what players sell back.
         "countablesAtInventory": [{"type": ref("Coin"), "count": float(cat.MARKET_COINS)},
                                   {"type": ref("Gem"), "count": float(cat.MARKET_GEMS)}],
         "uniqueProducts": products,
         "normalProducts": stack_products()},
        {"type": "Loom.MKT.MKT_Registry", "name": "MarketRegistry",
         "inventories": [{"name": "Inventory", "_inventory": {"asset": "StartingInventory"},
                          "inventoryController": {"asset": "AvatarInventoryController"}}],
         "markets": [{"name": "Market", "market": {"asset": "MarketStock"},
                      "inventoryController": {"asset": "AvatarInventoryController"},
                      "marketController": {"asset": "AvatarMarketController"}}],
         # The shop's equipment set; its slots and white lists are written by gen_shop.py.
         "equipments": [{"name": "Outfit", "equipments": {"asset": "OutfitEquipment"},
                         "equipmentController": {"asset": "OutfitEquipmentController"}}]},
    ]})


if __name__ == "__main__":
    main()
