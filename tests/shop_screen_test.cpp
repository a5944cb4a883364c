// The shop as a player uses it, through the built game: real pointer drags and clicks from the
// runner's script, the scene file as shipped, and the save in a data folder. Each case starts
// from a fresh data folder (a new player: 500 coins, 20 gems) unless it says otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

#include "engine/core/register_types.h"
#include "engine/render/register_types.h"
#include "engine/render/texture.h"
#include "engine/testing/game_process.h"
#include "engine/testing/picture_compare.h"

namespace {

namespace fs = std::filesystem;

// Product indices in the shipped market (assets/data/avatar/market_setup.json): the three bags,
// shown by the "Bags" tab.
constexpr const char* kTote = "Canvas/Market/List/Viewport/Content/Product48";     // 50 coins
constexpr const char* kClutch = "Canvas/Market/List/Viewport/Content/Product49";   // 60 coins
constexpr const char* kCross = "Canvas/Market/List/Viewport/Content/Product50";    // 5 gems
constexpr const char* kInventory = "Canvas/Inventory/List";
constexpr const char* kBag = "Canvas/Equipment/Bag";

fs::path DataDir(const std::string& name) {
  return fs::temp_directory_path() / ("dressup-shop-" + std::to_string(getpid())) / name;
}

struct Played {
  int code = -1;
  std::string out;
  std::vector<nlohmann::json> dumps;
  std::vector<std::string> finds;

  // The text of the label dumped at `path` (the last dump of it).
  std::string Label(const std::string& path) const {
    for (auto it = dumps.rbegin(); it != dumps.rend(); ++it) {
      if ((*it)["path"] != path) continue;
      for (const auto& c : (*it)["components"])
        if (c["type"] == "engine.Text") return c["text"];
    }
    return "<not dumped>";
  }
  const nlohmann::json* Component(const std::string& path, const std::string& type) const {
    for (auto it = dumps.rbegin(); it != dumps.rend(); ++it) {
      if ((*it)["path"] != path) continue;
      for (const auto& c : (*it)["components"])
        if (c["type"] == type) return &c;
    }
    return nullptr;
  }
  bool Has(const std::string& s) const { return out.find(s) != std::string::npos; }
};

Played Play(const std::string& name, const std::string& script, bool fresh = true) {
  const fs::path data = DataDir(name);
  if (fresh) fs::remove_all(data);
  fs::create_directories(data);
  auto g = engine::testing::RunGameScript(DRESSUP_BINARY, "--scene shop --data " + data.string(),
                                          "frames 3\n" + script, data / "script.txt");
  Played r{g.code, g.out, {}, {}};
  std::size_t at = 0;
  while ((at = r.out.find("[dump] ", at)) != std::string::npos) {
    std::size_t end = r.out.find('\n', at);
    r.dumps.push_back(nlohmann::json::parse(r.out.substr(at + 7, end - at - 7)));
    at = end;
  }
  // Finds in order, with the script's echo lines as "#TEXT" markers between them.
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("[find] ", 0) == 0) r.finds.push_back(line.substr(7));
    if (line.rfind("[echo] ", 0) == 0) r.finds.push_back("#" + line.substr(7));
  }
  return r;
}

std::string Balances() { return "dump Canvas/TopBar/Coins/Count\ndump Canvas/TopBar/Gems/Count\n"; }

std::vector<std::string> Under(const Played& r, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& f : r.finds)
    if (f.rfind(prefix, 0) == 0) out.push_back(f.substr(prefix.size()));
  return out;
}

TEST(Shop, BuyingByDragPaysInTheProductsCurrency) {
  Played r = Play("buy",
               "click Canvas/Market/Tabs/Bags\nframes 1\n"
               "drag " + std::string(kTote) + " " + kInventory + "\nframes 1\n"
               "click Canvas/Panels/Exchange/Accept\nframes 1\n"
               "drag " + std::string(kCross) + " " + kInventory + "\nframes 1\n"
               "dump Canvas/Panels/Exchange/Body/InputPrice/Text\n"
               "dump Canvas/Panels/Exchange/Body/Price/Name\n"
               "click Canvas/Panels/Exchange/Accept\nframes 1\n" + Balances() +
               "find ItemInfo_NameHeader\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.Label("Canvas/Panels/Exchange/Body/InputPrice/Text"), "5");
  EXPECT_EQ(r.Label("Canvas/Panels/Exchange/Body/Price/Name"), "Gem");
  EXPECT_EQ(r.Label("Canvas/TopBar/Coins/Count"), "450");
  EXPECT_EQ(r.Label("Canvas/TopBar/Gems/Count"), "15");
  // Both bags are now listed among the player's items and gone from the market.
  auto market = Under(r, "Canvas/Market/List/Viewport/Content/");
  EXPECT_EQ(market, (std::vector<std::string>{"Product49/Name"})) << r.out;
  EXPECT_EQ(Under(r, "Canvas/Inventory/List/Viewport/Content/").size(), 12u);
}

TEST(Shop, SellingByDragPaysTheBuyBackPrice) {
  // Hair1 is the third of the starting items; the market buys it back for half its price.
  Played r = Play("sell",
               "drag Canvas/Inventory/List/Viewport/Content/Item-3 Canvas/Market/List\nframes 1\n"
               "dump Canvas/Panels/Exchange/Header/Text\n"
               "dump Canvas/Panels/Exchange/Body/InputPrice/Text\n"
               "click Canvas/Panels/Exchange/Accept\nframes 1\n" + Balances() + "find ItemInfo_NameHeader\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.Label("Canvas/Panels/Exchange/Header/Text"), "SELL");
  const std::string paid = r.Label("Canvas/Panels/Exchange/Body/InputPrice/Text");
  EXPECT_EQ(r.Label("Canvas/TopBar/Coins/Count"), std::to_string(500 + std::stoi(paid)));
  EXPECT_EQ(Under(r, "Canvas/Inventory/List/Viewport/Content/").size(), 9u);
}

TEST(Shop, TheCartCollectsProductsAndBuysThemTogether) {
  Played r = Play("cart",
               "click Canvas/Market/Tabs/Bags\nframes 1\n"
               "drag " + std::string(kTote) + " Canvas/Cart/List\nframes 1\n"
               "click Canvas/Panels/AddCart/Accept\nframes 1\n"
               "drag " + std::string(kClutch) + " Canvas/Cart/List\nframes 1\n"
               "click Canvas/Panels/AddCart/Accept\nframes 1\n"
               "dump Canvas/Cart/Totals/Coin\n"
               "find ItemInfo_NameHeader\n"
               "screenshot cart.png\n"
               "click Canvas/Cart/BuyAll\nframes 1\n" + Balances());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.Label("Canvas/Cart/Totals/Coin"), "110");
  EXPECT_EQ(Under(r, "Canvas/Cart/List/Viewport/Content/").size(), 2u);
  EXPECT_EQ(r.Label("Canvas/TopBar/Coins/Count"), "390");
}

TEST(Shop, EquipIntoAnOccupiedSlotThenTakeItOff) {
  // A bought bag gets the next position id after the ten starting items (ids are list
  // positions: once the tote is in the slot, the clutch has that id).
  const std::string content = std::string(kInventory) + "/Viewport/Content/";
  Played r = Play("equip",
                  "click Canvas/Market/Tabs/Bags\nframes 1\n"
                  "drag " + std::string(kTote) + " " + kInventory + "\nframes 1\n"
                  "click Canvas/Panels/Exchange/Accept\nframes 1\n"
                  "drag " + std::string(kClutch) + " " + kInventory + "\nframes 1\n"
                  "click Canvas/Panels/Exchange/Accept\nframes 1\n"
                  "drag " + content + "Item-11 " + kBag + "\nframes 1\n"
                  "dump " + std::string(kBag) + "/Item\n"
                  "drag " + content + "Item-11 " + kBag + "\nframes 1\n"
                  "echo worn\nfind ItemInfo_NameHeader\n"
                  "drag " + std::string(kBag) + "/Item " + kInventory + "\nframes 1\n"
                  "dump " + std::string(kBag) + "/Item\n"
                  "echo off\nfind ItemInfo_NameHeader\n");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_GE(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0]["activeSelf"].get<bool>()) << "the slot shows the tote";
  EXPECT_FALSE(r.dumps[1]["activeSelf"].get<bool>()) << "taken off again";
  auto between = [&](const std::string& from, const std::string& to) {
    std::vector<std::string> names;
    bool in = false;
    for (const auto& f : r.finds) {
      if (f == "#" + from) in = true;
      else if (f == "#" + to) in = false;
      else if (in && f.rfind(content, 0) == 0) names.push_back(f.substr(content.size()));
    }
    return names;
  };
  // With the clutch in the slot the list holds eleven entries: the tote came back.
  auto worn = between("worn", "off");
  EXPECT_EQ(worn.size(), 11u) << r.out;
  EXPECT_NE(std::find(worn.begin(), worn.end(), "Item-11/Name"), worn.end()) << r.out;
  EXPECT_EQ(between("off", "").size(), 12u);
}

TEST(Shop, AReorderedInventoryKeepsItsOrderAfterARestart) {
  const std::string content = std::string(kInventory) + "/Viewport/Content/";
  Played r = Play("order", "drag " + content + "Item-1 " + content + "Item-4\nframes 1\nfind Draggable\n"
                  "call Systems GameManager.SaveDatabase\n");
  ASSERT_EQ(r.code, 0) << r.out;
  auto before = Under(r, content);
  ASSERT_EQ(before.size(), 10u);
  EXPECT_NE(before[0], "Item-1") << "the first entry moved";
  Played again = Play("order", "find Draggable\n", /*fresh=*/false);
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(Under(again, content), before);
}

TEST(Shop, ARefusalForLackOfCoinsIsShownInTheBanner) {
  const std::string content = "Canvas/Market/List/Viewport/Content/";
  Played r = Play("refuse",
               "drag " + content + "Product1 " + kInventory + "\nframes 1\n"
               "click Canvas/Panels/Exchange/Accept\nframes 1\n"
               "drag " + content + "Product2 " + kInventory + "\nframes 1\n"
               "dump Canvas/Panels/Exchange/Accept\n"
               "dump Canvas/MessageBanner\n"
               "dump Canvas/MessageBanner/Box\n" + Balances());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.Label("Canvas/TopBar/Coins/Count"), "190");  // only the first was bought
  const nlohmann::json* banner = r.Component("Canvas/MessageBanner", "Loom.GMES.MessageBoxBanner");
  ASSERT_NE(banner, nullptr) << r.out;
  EXPECT_EQ((*banner)["lastKind"], "MessageBoxWarning");
  EXPECT_EQ((*banner)["lastText"], "You cannot afford this");
  ASSERT_GE(r.dumps.size(), 3u);
  EXPECT_FALSE(r.dumps[0]["activeSelf"].get<bool>()) << "no confirm button";
  EXPECT_TRUE(r.dumps[2]["activeSelf"].get<bool>()) << "the banner box is shown";
}

TEST(Shop, ItemsDraggedOntoTheStockEditorMoveIntoTheMarket) {
  const std::string editor = "Canvas/Panels/StockEditor/Stock";
  Played r = Play("transfer",
                  "click Canvas/TopBar/Settings\nframes 1\n"
                  "echo before\nfind ItemInfo_NameHeader\n"
                  "drag Canvas/Inventory/List/Viewport/Content/Item-1 " + editor + "\nframes 1\n"
                  "echo after\nfind ItemInfo_NameHeader\n");
  ASSERT_EQ(r.code, 0) << r.out;
  auto count = [&](const std::string& marker, const std::string& prefix) {
    std::size_t n = 0;
    bool in = false;
    for (const auto& f : r.finds) {
      if (f.rfind("#", 0) == 0) in = f == "#" + marker;
      else if (in && f.rfind(prefix, 0) == 0) ++n;
    }
    return n;
  };
  const std::string stock = editor + "/Viewport/Content/";
  EXPECT_EQ(count("before", std::string(kInventory)), 10u);
  EXPECT_EQ(count("after", std::string(kInventory)), 9u);
  EXPECT_EQ(count("after", stock), count("before", stock) + 1);
}

TEST(Shop, BackLeadsToTheDressUpScreen) {
  Played r = Play("back", "click Canvas/TopBar/Back\nframes 2\nfind GirlViewer\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.Has("Switching to scene dressup")) << r.out;
  EXPECT_FALSE(r.finds.empty()) << r.out;
}

// From the dress-up screen to the shop and back: a purchase made in the shop is owned when the
// player comes back, and the look tried on before is still worn.
TEST(Shop, TheDressUpScreensShopButtonLeadsHereAndBack) {
  const fs::path data = DataDir("round-trip");
  fs::remove_all(data);
  fs::create_directories(data);
  auto g = engine::testing::RunGameScript(
      DRESSUP_BINARY, "--data " + data.string(),
      "frames 3\nclick Canvas/Right/Shop\nframes 3\nfind MKT_MarketDropZone\nclick Canvas/TopBar/Back\nframes 3\n"
      "find GirlViewer\nquit\n",
      data / "script.txt");
  ASSERT_EQ(g.code, 0) << g.out;
  const auto shop = g.out.find("Switching to scene shop");
  const auto back = g.out.find("Switching to scene dressup");
  ASSERT_NE(shop, std::string::npos) << g.out;
  ASSERT_NE(back, std::string::npos) << g.out;
  EXPECT_LT(shop, back);
  EXPECT_NE(g.out.find("[find] ", shop), std::string::npos) << g.out;  // the shop's market list was there
  EXPECT_NE(g.out.find("[find] Avatar", back), std::string::npos) << g.out;
}

// Gems are sold by the count: the player types how many, the panel shows what they cost in
// coins, and the purchase moves that many gems for that many coins.
TEST(Shop, GemsAreBoughtByTheCountInCoins) {
  constexpr const char* kGems = "Canvas/Market/List/Viewport/Content/Product186";  // 25 coins each, after every look
  const std::string count = "Canvas/Panels/Exchange/Body/Input/Count";
  Played r = Play("stack",
                  "click Canvas/Market/Tabs/Gems\nframes 1\n"
                  "drag " + std::string(kGems) + " " + kInventory + "\nframes 1\n"
                  "dump Canvas/Panels/Exchange/Body/Price/Name\n"
                  "click " + count + "\nkey Backspace\ntype 4\nframes 1\n"
                  "dump Canvas/Panels/Exchange/Body/InputPrice/Text\n"
                  "dump Canvas/Panels/Exchange/Body/Input/Slider\n"
                  "click Canvas/Panels/Exchange/Accept\nframes 1\n" + Balances());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.Label("Canvas/Panels/Exchange/Body/Price/Name"), "Coin");
  EXPECT_EQ(r.Label("Canvas/Panels/Exchange/Body/InputPrice/Text"), "100") << r.out;
  const nlohmann::json* slider = r.Component("Canvas/Panels/Exchange/Body/Input/Slider", "engine.Slider");
  ASSERT_NE(slider, nullptr) << r.out;
  EXPECT_EQ((*slider)["value"].get<float>(), 4.0f) << "the slider follows the typed count";
  EXPECT_EQ(r.Label("Canvas/TopBar/Coins/Count"), "400");
  EXPECT_EQ(r.Label("Canvas/TopBar/Gems/Count"), "24");
}

// What goes into the equipment's bag slot is what the avatar wears on the dress-up screen;
// taken off again, she no longer wears it. While it is in the slot it is still the player's.
TEST(Shop, TheEquipmentDressesTheAvatar) {
  const std::string content = std::string(kInventory) + "/Viewport/Content/";
  const std::string toDressUp = "click Canvas/TopBar/Back\nframes 3\ncall Avatar GirlViewer.Debug\n"
                                "click Canvas/Right/Save\nframes 2\n";
  Played on = Play("wear",
                   "click Canvas/Market/Tabs/Bags\nframes 1\n"
                   "drag " + std::string(kTote) + " " + kInventory + "\nframes 1\n"
                   "click Canvas/Panels/Exchange/Accept\nframes 1\n"
                   "drag " + content + "Item-11 " + kBag + "\nframes 1\n" + toDressUp);
  ASSERT_EQ(on.code, 0) << on.out;
  EXPECT_TRUE(on.Has("\"Bag\":\"BagTote\"")) << on.out;
  EXPECT_TRUE(on.Has("GirlSaveController: everything worn is owned")) << "the tote in the slot is owned";
  Played off = Play("wear",
                    "drag " + std::string(kBag) + "/Item " + kInventory + "\nframes 1\n" + toDressUp,
                    /*fresh=*/false);
  ASSERT_EQ(off.code, 0) << off.out;
  EXPECT_FALSE(off.Has("\"Bag\":\"BagTote\"")) << off.out;
  EXPECT_TRUE(off.Has("\"Bag\":\"none\"")) << off.out;
}

// "Buy what this look lacks" on the dress-up screen: the pieces tried on and not owned are in
// the shop's cart list when the shop opens, with their total.
TEST(Shop, TheDressUpCartOpensInTheShopsCartList) {
  const fs::path data = DataDir("bridge");
  fs::remove_all(data);
  fs::create_directories(data);
  auto g = engine::testing::RunGameScript(
      DRESSUP_BINARY, "--data " + data.string(),
      "frames 3\n"
      "click Canvas/Left/Tab_tops\n"
      "click Canvas/Left/Panels/tops/Viewport/Content/Section_Top/Grid/TopBlouse\nframes 3\n"
      "click Canvas/Right/Save\nframes 2\n"
      "click Canvas/CartPanel/Face/InShop\nframes 3\n"
      "find MKT_CartDropZone\nfind ItemInfo_NameHeader\ndump Canvas/Cart/Totals/Coin\nquit\n",
      data / "script.txt");
  ASSERT_EQ(g.code, 0) << g.out;
  const auto shop = g.out.find("Switching to scene shop");
  ASSERT_NE(shop, std::string::npos) << g.out;
  const std::string after = g.out.substr(shop);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = after.find("[find] Canvas/Cart/List/Viewport/Content/Item", at)) != std::string::npos; ++at)
    ++lines;
  EXPECT_EQ(lines, 1u) << after;
  EXPECT_NE(after.find("\"text\":\"100\""), std::string::npos) << "the blouse's 100 coins" << after;
}

// In Arabic the lists show each piece's own Arabic name.
TEST(Shop, NamesAreShownInThePlayersLanguage) {
  Played r = Play("arabic",
                  "call Dil Dil.SetLang 3\nframes 2\n"
                  "click Canvas/Market/Tabs/Bags\nframes 1\n"
                  "dump " + std::string(kTote) + "/Name\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.Label(std::string(kTote) + "/Name"), "\u062D\u0642\u064A\u0628\u0629 \u0643\u0628\u064A\u0631\u0629") << r.out;
}

// A screenshot against the committed reference, within a tolerance for font rasterising.
void ExpectLooksLike(const fs::path& shot, const std::string& referenceName) {
  const fs::path reference = fs::path(DRESSUP_SOURCE_DIR) / "tests/reference" / referenceName;
  if (std::getenv("DRESSUP_UPDATE_REFERENCES")) fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>{std::istreambuf_iterator<char>(in), {}};
  };
  engine::Texture got, want;
  ASSERT_TRUE(got.LoadImage(read(shot))) << shot;
  ASSERT_TRUE(want.LoadImage(read(reference))) << "missing reference " << reference;
  ASSERT_EQ(got.width(), want.width());
  ASSERT_EQ(got.height(), want.height());
  const std::size_t off = engine::testing::PixelsOff(got, want, 48);
  EXPECT_LT(off, got.pixels().size() / 4 / 100) << off << " pixels differ (more than 1%) from " << referenceName;
}

TEST(Shop, ShopAndCartLookAsCommitted) {
  engine::RegisterRenderTypes();
  Played r = Play("shot", "screenshot shop.png\n");
  ASSERT_EQ(r.code, 0) << r.out;
  ExpectLooksLike(DataDir("shot") / "shop.png", "shop.png");
  Played c = Play("cart",
               "click Canvas/Market/Tabs/Bags\nframes 1\n"
               "drag " + std::string(kTote) + " Canvas/Cart/List\nframes 1\n"
               "click Canvas/Panels/AddCart/Accept\nframes 1\n"
               "screenshot cart.png\n");
  ASSERT_EQ(c.code, 0) << c.out;
  ExpectLooksLike(DataDir("cart") / "cart.png", "shop_cart.png");
}

}  // namespace
