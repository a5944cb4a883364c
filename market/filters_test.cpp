/*
 * Covers the item filters, grants from an item creator, property values linked to variables, and
 * item definitions with values overridden on single items. The tests build assets and inventories
 * through the shared fixture, and filters and creator then find inventories by name. Most checks
 * run in sequence on the same objects, so an expected count includes the grants made before it.
 */
#include <gtest/gtest.h>

#ifdef MKT_WITH_VARS
#include "engine/assets/assets.h"
#include "vars/v_float_value.h"
#endif

#include "market/filters.h"
#include "engine/reflect/invoke.h"
#include "market/item_creator.h"
#include "market/market_test_fixture.h"
#include "vars/v_float_value.h"
#include "vars/v_referance.h"
#include "vars/v_string_value.h"

namespace Loom::MKT::testing {
namespace {

using FilterTest = MarketFixture;

TEST_F(FilterTest, BooleanFilter) {
  // Three items of one definition that differ only in their own value for K.
  auto withTrue = One(Item("Dress")), withFalse = One(Item("Dress")), without = One(Item("Dress"));
  withTrue->SetValue("K", true);
  withFalse->SetValue("K", false);
  auto* f = Asset<MKT_BooleanFilter>("bf");
  f->property = "K";
  // The three results are for K true, K false and no K; the last two agree because a missing
  // property counts as false.
  struct Case {
    bool isTrue;
    bool t, fl, none;
  } cases[] = {{true, true, false, false}, {false, false, true, true}};
  for (auto c : cases) {
    f->isTrue = c.isTrue;
    EXPECT_EQ(f->isFiltered(withTrue), c.t);
    EXPECT_EQ(f->isFiltered(withFalse), c.fl);
    EXPECT_EQ(f->isFiltered(without), c.none);
  }
}

TEST_F(FilterTest, OwnedFilterAndMissingInventory) {
  auto inv = AddInventory("Inventory");
  auto owned = One(Item("Dress")), other = One(Item("Hat"));
  // A different instance from the one asked about below, so the match has to come from the type.
  inv->Add(One(Item("Dress")));
  auto* f = Asset<MKT_OwnedFilter>("of");
  f->inventoryName = "Inventory";
  EXPECT_TRUE(f->isFiltered(owned));
  EXPECT_FALSE(f->isFiltered(other));
  f->filterOwned = false;
  EXPECT_FALSE(f->isFiltered(owned));
  EXPECT_TRUE(f->isFiltered(other));
  f->inventoryName = "Nowhere";
  LogLines log;
  EXPECT_TRUE(f->isFiltered(other));
  // With filterOwned false the hat is hidden either way, so the warning is what shows that the
  // lookup failed.
  EXPECT_TRUE(log.Has("Inventory not found : Nowhere"));
}

TEST_F(FilterTest, WhiteListFilter) {
  auto* l = Asset<MKT_AbstractInventory>("L");
  l->setTypes({"Dress", "NoSuchItem"});
  // An unknown name keeps its place, so the list still has two entries.
  EXPECT_EQ(l->types(), (std::vector<std::string>{"Dress", ""}));
  auto* f = Asset<MKT_WhiteListFilter>("wf");
  EXPECT_TRUE(f->isFiltered(One(Item("Dress"))));  // an empty white list hides everything
  f->SetWhiteList(l);
  f->AddToWhiteList(l);
  // SetWhiteList put the list in and AddToWhiteList then found it already there.
  EXPECT_EQ(f->whiteLists.size(), 1u);
  EXPECT_FALSE(f->isFiltered(One(Item("Dress"))));
  EXPECT_TRUE(f->isFiltered(One(Item("Hat"))));
  // Removing a list that was never added changes nothing.
  f->RemoveWhiteList(Asset<MKT_AbstractInventory>("absent"));
  EXPECT_EQ(f->whiteLists.size(), 1u);
  f->ClearWhiteLists();
  EXPECT_TRUE(f->whiteLists.empty());
}

TEST_F(FilterTest, GrantsGoIntoTheTargetInventory) {
  auto inv = AddInventory("Inventory");
  MKT_Item* apple = Item("Apple", true);
  inv->Add(Stack(apple, 1));
  engine::Scene scene("grant");
  engine::ScopedScene use(scene);
  // No target is set on the creator here, and its default already reaches the inventory added
  // above.
  auto* creator = engine::GameObject::Create("Reward")->AddComponent<MKT_ItemCreator>();
  creator->countable = Stack(apple, 4);
  creator->GiveCountable(2.5f);
  // 1 held plus 2.5 granted.
  EXPECT_FLOAT_EQ(inv->Count(MKT_ItemType(apple)), 3.5f);
  // Without an argument the whole configured stack of 4 is given, taking 3.5 to 7.5.
  creator->GiveCountable();
  EXPECT_FLOAT_EQ(inv->Count(MKT_ItemType(apple)), 7.5f);
  // A NaN count has to be ignored, since adding it would turn the held total into NaN for good.
  creator->GiveCountable(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(inv->Count(MKT_ItemType(apple)), 7.5f);

  creator->unique = One(Item("Dress"));
  creator->unique->SetValue("color", engine::Color{1, 0, 0, 1});
  // Each grant must hand out a fresh copy, so two calls leave two separate items instead of one
  // item listed twice.
  creator->GiveUnique();
  creator->GiveUnique();
  ASSERT_EQ(inv->inventory()->uniques.size(), 2u);
  auto a = inv->inventory()->uniques[0], b = inv->inventory()->uniques[1];
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->GetValue("color")->colorValue(), (engine::Color{1, 0, 0, 1}));
  // Recolouring one copy must not reach the other, which proves that the properties were copied
  // and are not shared.
  a->SetValue("color", engine::Color{0, 1, 0, 1});
  EXPECT_EQ(b->GetValue("color")->colorValue(), (engine::Color{1, 0, 0, 1}));

  // By name, as designers' event lists call it.
  engine::Value arg(1.0f);
  // The argument travels as a span of one value, and 7.5 becomes 8.5.
  engine::InvokeMethod(*creator, "GiveCountable", std::span<const engine::Value>(&arg, 1));
  EXPECT_FLOAT_EQ(inv->Count(MKT_ItemType(apple)), 8.5f);
#ifdef MKT_WITH_VARS
  // A float variable's current value as the count, picked by argument kind.
  auto* amount = engine::Assets::Create<VAR::V_FloatValue>("GrantAmount");
  amount->Value = 1.5f;
  // The cast makes the value hold an object instead of a number, which leads the call to the
  // variable overload; 8.5 plus 1.5 gives 10.
  engine::Value var(static_cast<engine::Object*>(amount));
  engine::InvokeMethod(*creator, "GiveCountable", std::span<const engine::Value>(&var, 1));
  EXPECT_FLOAT_EQ(inv->Count(MKT_ItemType(apple)), 10.0f);
  inv->Count(MKT_ItemType(apple));
  creator->GiveCountable(static_cast<VAR::V_FloatValue*>(nullptr));  // warns, gives nothing
  EXPECT_FLOAT_EQ(inv->Count(MKT_ItemType(apple)), 10.0f);
#endif

  // From here on the creator points at an inventory that does not exist, so both grants can only
  // log.
  creator->targetInventory = "Nowhere";
  LogLines log;
  creator->GiveCountable(1);
  creator->GiveUnique();
  EXPECT_TRUE(log.Has("Nowhere is not found [MKT_ItemCreator.GiveCountable]"));
  EXPECT_TRUE(log.Has("Nowhere is not found [MKT_ItemCreator.GiveUnique]"));
}

// A definition's property can point at a variable: readers see the variable's value now, and
// a unique item copied from the list keeps the value it had at copy time, as a constant.
TEST_F(FilterTest, APropertyValueCanPointAtAVariable) {
  auto* price = engine::Assets::Create<VAR::V_FloatValue>("ShownPrice");
  price->Value = 3;
  auto* label = engine::Assets::Create<VAR::V_StringValue>("ShownName");
  label->Value = "Summer hat";
  std::vector<PropertyPtr> props;
  for (const char* key : {"price", "name"}) {
    auto p = std::make_shared<MKT_Property>();
    p->key = key;
    props.push_back(p);
  }
  // The float link needs its type and reference set by hand, while a new property already comes
  // with a string reference.
  props[0]->value.type = VAR::V_ReferanceType::FLOAT;
  props[0]->value.floatReferance = std::make_shared<VAR::V_FloatReferance>();
  // With UseConstant off, the reference reads its Variable instead of a stored constant.
  props[0]->value.floatReferance->UseConstant = false;
  props[0]->value.floatReferance->Variable = price;
  props[1]->value.stringReferance->UseConstant = false;
  props[1]->value.stringReferance->Variable = label;
  EXPECT_FLOAT_EQ(props[0]->value.floatValue(), 3);
  EXPECT_EQ(props[1]->value.stringValue(), "Summer hat");
  // Copied while the variables hold 3 and Summer hat; the changes that follow must not reach the
  // copy.
  MKT_ItemUnique copy(Item("VarHat"), props);
  price->Value = 5;
  label->Value = "Winter hat";
  EXPECT_FLOAT_EQ(props[0]->value.floatValue(), 5);  // the link reads the variable now
  EXPECT_FLOAT_EQ(copy.GetValue("price")->floatValue(), 3);  // the copy kept the constant
  EXPECT_TRUE(copy.GetValue("price")->floatReferance->UseConstant);
  EXPECT_EQ(copy.GetValue("name")->stringValue(), "Summer hat");
}

TEST_F(FilterTest, ItemDefinitionsAndOwnValues) {
  MKT_Item* hat = Item("IconHat");
  // The guard avoids a second icon entry if the definition already carries properties.
  if (hat->properties.empty()) {
    auto icon = std::make_shared<MKT_Property>();
    icon->key = "icon";
    icon->value.setStringValue("hat-icon");
    hat->properties.push_back(icon);
  }
  auto a = One(hat), b = One(hat);
  EXPECT_EQ(a->GetProperty("icon")->value.stringValue(), "hat-icon");
  a->SetValue("icon", "x");
  a->SetValue("icon", "y");
  // The first SetValue gave the item an entry of its own and the second overwrote it, so there is
  // still just one.
  EXPECT_EQ(a->properties.size(), 1u);
  EXPECT_EQ(a->GetValue("icon")->stringValue(), "y");
  EXPECT_EQ(a->GetValue("icon")->type, MKT_PropertyKind::STRING);
  // The override belongs to a alone; b still reads the value from the shared definition.
  EXPECT_EQ(b->GetValue("icon")->stringValue(), "hat-icon");
  EXPECT_EQ(a->GetValue("missing"), nullptr);

  // The definition decides the kind: the hat comes out as a unique item, while the countable apple
  // becomes a stack of 5.
  auto c = MKT_Item::Create("IconHat", 5);
  EXPECT_TRUE(AsUnique(c));
  auto s = MKT_Item::Create(Item("Apple", true)->name(), 5);
  ASSERT_TRUE(AsCountable(s));
  EXPECT_EQ(AsCountable(s)->count, 5);
  // An unknown name yields null instead of an item without a type.
  EXPECT_EQ(MKT_Item::Create("NoSuchItem", 1), nullptr);

  MKT_ItemType none1, none2;
  // Two empty types match each other, but an empty one does not match a real definition.
  EXPECT_TRUE(none1.Is(none2));
  EXPECT_TRUE(MKT_ItemType(hat).Is(*hat->GetAsType()));
  EXPECT_FALSE(none1.Is(hat));
  none1.setName("NoSuchItem");
  EXPECT_EQ(none1.name(), "");

  LogLines log;
  // A second definition with a taken name is logged, and lookups keep returning the first one.
  auto* dup = engine::Assets::Create<MKT_Item>("IconHat");
  EXPECT_TRUE(log.Has("Duplicated Item : IconHat"));
  EXPECT_EQ(MKT_Item::Find("IconHat"), hat);
  EXPECT_NE(dup, hat);
}

}  // namespace
}  // namespace Loom::MKT::testing
