// The dialogs in which the player confirms what a tap or a drop started: buying or selling
// (MKT_ExchangePanel), adding to the cart (MKT_AddCartPanel), moving between inventories
// (MKT_TransferPanel), equipping (MKT_EquipPanel), and one item with one action
// (MKT_ItemInfoPanel). The opener sets the public fields, shows the panel and calls
// Reflesh(); the panel runs the model operation on confirm. Closing clears the opener's
// fields, hides the panel and asks the whole canvas to rebuild.
//
// Labels, the slider, the count input and the buttons are children at the configured paths;
// the scene binds the slider's and input's change lists and the buttons to the operations.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "market/equipments.h"
#include "market/market.h"
#include "market/product.h"

namespace engine {
class Slider;
class InputField;
}  // namespace engine

namespace Loom::MKT {

class MKT_ItemInfoPanel : public engine::Component {
  DRESSUP_COMPONENT(MKT_ItemInfoPanel, engine::Component)

 public:
  InstancePtr item;
  std::string functionPath = "Function";
  engine::Handle<engine::GameObject> list;

  void Show(InstancePtr item);
  void RefleshItemInfo();
  // Shows the action button labelled with the translated name; a tap runs `callback` and
  // hides the panel.
  void SetFunction(const std::string& name, std::function<void()> callback);
  void AutoClick(bool click);
  void Hide();

  static void Reflect(engine::TypeBuilder<MKT_ItemInfoPanel>& t);
};

// The count chooser shared by the four confirming panels: a slider and a number input kept
// in step, between a minimum and a maximum.
class MKT_CountPanel : public engine::Component {
  DRESSUP_COMPONENT(MKT_CountPanel, engine::Component)

 public:
  std::string inputPath = "Body/Input";
  std::string sliderPath = "Body/Input/Slider";
  std::string countPath = "Body/Input/Count";
  engine::Handle<MKT_ItemInfoPanel> infoPanel;

  // Writes the count (and whatever the panel derives from it).
  virtual void Set(const std::string& text);
  void OnSliderUpdate(float value);
  void OnInputUpdate();
  void Increase();
  void Decrease();
  void SetMax();
  virtual void Close();

  // The count the input holds (the minimum when it holds no number).
  float CountValue() const;
  // The largest count the player may choose; the smallest.
  virtual float MaxCount() const { return 1; }
  virtual float MinCount() const { return 1; }

  engine::Slider* slider() const;
  engine::InputField* countInput() const;

  static void Reflect(engine::TypeBuilder<MKT_CountPanel>& t);

 protected:
  void WriteCount(const std::string& text);
  void SetupSlider(float min, float max);
  void ShowItem(const std::string& namePath, const std::string& imagePath, const InstancePtr& item);
  void TapShowsInfo(const std::string& path);
  // What a buying or selling panel shows when it opens on its product and item: a missing
  // product or item, or one without a price for the direction, is refused with a message and
  // closes the panel, as does an empty stock; else the item, the count input for countables,
  // and the two inventories' names. True when the panel stays open. `Panel` is one of the
  // panels that hold market, product, item, to, minValue and the item and inventory paths.
  template <class Panel>
  bool OpenOnProduct(const Panel& panel, bool sell);
  void Finish();  // hide and ask the canvas to rebuild
  // Writes the count again (after the price changed): what the input holds, else `fallback`.
  void Rewrite(float fallback);
};

class MKT_ExchangePanel : public MKT_CountPanel {
  DRESSUP_COMPONENT(MKT_ExchangePanel, MKT_CountPanel)

 public:
  std::shared_ptr<Market> market;
  ProductPtr product;
  std::shared_ptr<Inventory> to;
  int priceIndex = 0;
  bool sell = false;
  int index = 0;
  InstancePtr item;
  float minValue = 1;
  std::string headerPath = "Header/Text";
  std::string itemNamePath = "Body/Item/Name";
  std::string itemImagePath = "Body/Item/Image";
  std::string itemPath = "Body/Item";
  std::string fromPath = "Body/From";
  std::string toPath = "Body/To";
  std::string priceTextPath = "Body/InputPrice/Text";
  std::string inputPriceText = "Body/InputPrice/Text";
  std::string priceImagePath = "Body/Price/Image";
  std::string priceNamePath = "Body/Price/Name";
  std::string priceNextPath = "Body/InputPrice/Next";
  std::string priceBackPath = "Body/InputPrice/Back";
  std::string acceptPath = "Accept";
  std::string headerBuyText = "BUY";
  std::string headerSellText = "SELL";

  void Reflesh();
  void Set(const std::string& text) override;
  void PriceNext();
  void PriceBack();
  void DoExchange();
  void Close() override;
  float MaxCount() const override;
  float MinCount() const override { return minValue; }

  // The price at `priceIndex`, or nullptr.
  PricePtr CurrentPrice() const;
  // n x the unit price of the direction.
  float TotalFor(float n) const;

  static void Reflect(engine::TypeBuilder<MKT_ExchangePanel>& t);

 private:
  bool Shown(const std::string& path) const;
};

class MKT_AddCartPanel : public MKT_CountPanel {
  DRESSUP_COMPONENT(MKT_AddCartPanel, MKT_CountPanel)

 public:
  std::shared_ptr<Market> market;
  ProductPtr product;
  std::shared_ptr<Inventory> to;
  int priceIndex = 0;
  InstancePtr item;
  float minValue = 1;
  bool _autoAdd = false;
  std::string itemNamePath = "Body/Item/Name";
  std::string itemImagePath = "Body/Item/Image";
  std::string itemPath = "Body/Item";
  std::string fromPath = "Body/From";
  std::string toPath = "Body/To";
  std::string priceTextPath = "Body/InputPrice/Text";
  std::string inputPriceText = "Body/InputPrice/Text";
  std::string priceImagePath = "Body/Price/Image";
  std::string priceNamePath = "Body/Price/Name";
  std::string priceNextPath = "Body/InputPrice/Next";
  std::string priceBackPath = "Body/InputPrice/Back";

  bool autoAdd() const { return _autoAdd; }
  void setAutoAdd(bool on) { _autoAdd = on; }

  void Reflesh();
  void Set(const std::string& text) override;
  void PriceNext();
  void PriceBack();
  void AddToCart();
  void Close() override;
  float MaxCount() const override;
  float MinCount() const override { return minValue; }
  PricePtr CurrentPrice() const;

  static void Reflect(engine::TypeBuilder<MKT_AddCartPanel>& t);
};

class MKT_TransferPanel : public MKT_CountPanel {
  DRESSUP_COMPONENT(MKT_TransferPanel, MKT_CountPanel)

 public:
  std::shared_ptr<Inventory> from;
  std::shared_ptr<Inventory> to;
  InstancePtr item;
  int index = 0;
  bool quickTransferForUniques = true;
  bool quickTransferForCountables = false;
  std::string itemImagePath = "Body/Item/Image";
  std::string itemNamePath = "Body/Item/Name";
  std::string toPath = "Body/To";
  std::string fromPath = "Body/From";

  void Reflesh();
  void DoTransfer();
  void Close() override;
  float MaxCount() const override;

  static void Reflect(engine::TypeBuilder<MKT_TransferPanel>& t);
};

class MKT_EquipPanel : public MKT_CountPanel {
  DRESSUP_COMPONENT(MKT_EquipPanel, MKT_CountPanel)

 public:
  std::shared_ptr<Inventory> from;
  InstancePtr item;
  std::shared_ptr<Equipments> to;
  int slotId = -1;
  int index = 0;
  int nextAvaible = -1;
  int previousAvaible = -1;
  bool dontSkip = false;
  bool quickEquipForUniques = true;
  bool quickEquipForCountables = false;
  std::string backPath = "Body/Item/Back";
  std::string nextPath = "Body/Item/Next";
  std::string namePath = "Body/Item/Name";
  std::string imagePath = "Body/Item/Image";
  std::string fromPath = "Body/From";
  std::string toPath = "Body/To";

  void Reflesh();
  void Next();
  void Back();
  void Equip();
  void Close() override;
  float MaxCount() const override;
  float MinCount() const override;

  static void Reflect(engine::TypeBuilder<MKT_EquipPanel>& t);
};

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
float RoundHalfEven(float v);

}  // namespace Loom::MKT
