// Test helpers: a scene made current for the test, a log recorder, and a shop whose items,
// ownership, products and cart are set by the test.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "avatar/outfit_shop.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace Loom::Avatar::testing {

class LogRecorder {
 public:
  LogRecorder() {
    id_ = engine::Log::SubscribeThreaded([this](const engine::LogMessage& m) {
      std::lock_guard lock(mu_);
      lines_.push_back(std::string(engine::LogTypeName(m.type)) + ": " + m.text);
    });
  }
  ~LogRecorder() { engine::Log::Unsubscribe(id_); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }
  int Count(const std::string& line) const {
    auto l = lines();
    return static_cast<int>(std::count(l.begin(), l.end(), line));
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  bool HasContaining(const std::string& part) const {
    for (const auto& l : lines())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  void Clear() {
    std::lock_guard lock(mu_);
    lines_.clear();
  }

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
  engine::Log::SubscriptionId id_ = 0;
};

// What a test says the market holds. Products are the item names themselves.
class FakeShop : public OutfitShop {
 public:
  bool ready = true;
  std::set<std::string> items, owned, sold;  // sold: has a priced unique product
  std::vector<std::string> cart;             // the item of each line, in order

  FakeShop() { OutfitShop::Install(this); }
  ~FakeShop() override { OutfitShop::Install(nullptr); }

  bool Ready() const override { return ready; }
  bool IsItem(const std::string& v) const override { return items.count(v) > 0; }
  bool Owns(const std::string& v) const override { return owned.count(v) > 0; }
  const void* UniqueProductFor(const std::string& v) const override {
    auto it = sold.find(v);
    return it == sold.end() ? nullptr : &*it;
  }
  void ClearCart() override { cart.clear(); }
  void AddToCart(const void* p) override { cart.push_back(*static_cast<const std::string*>(p)); }
  bool CartHas(const void* p) const override {
    return std::find(cart.begin(), cart.end(), *static_cast<const std::string*>(p)) != cart.end();
  }
  bool CartEmpty() const override { return cart.empty(); }

  std::map<std::string, Price> prices;
  std::map<std::string, float> balances;
  std::map<std::string, std::string> names;  // English display names
  std::optional<Price> PriceOf(const std::string& v) const override {
    auto it = prices.find(v);
    return it == prices.end() ? std::nullopt : std::optional(it->second);
  }
  float Balance(const std::string& c) const override {
    auto it = balances.find(c);
    return it == balances.end() ? 0 : it->second;
  }
  std::string DisplayName(const std::string& v, int) const override {
    auto it = names.find(v);
    return it == names.end() ? std::string() : it->second;
  }
};

// A fresh scene, current for the test's lifetime, and game time from 0.
struct SceneFixture {
  engine::Scene scene{"AvatarTest"};
  engine::ScopedScene current{scene};
  SceneFixture() { engine::Time::Reset(); }
  ~SceneFixture() { engine::Time::Reset(); }
  // Runs one frame of `seconds`.
  void Step(double seconds) { scene.Tick(seconds); }
};

}  // namespace Loom::Avatar::testing
