/*
 * Holds the lookups and text rules the market screens share. The path helpers find a child and
 * answer null, or do nothing, when it is missing. The name and icon helpers read a property and
 * fall back step by step, while ParseEntryId and GapIndexFor turn entry names and positions into
 * numbers for drag and drop. BroadcastReflesh addresses the whole canvas, BroadcastItem just one
 * object and its active branches. The only state kept between calls is the set of sprite names
 * that failed to load.
 */
#include "market/ui/ui_helpers.h"

#include <charconv>
#include <cmath>
#include <set>

#include "db/database.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/reflect/convert.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "market/manager.h"
#include "market/number_text.h"

namespace Loom::MKT {

std::optional<int> ParseEntryId(std::string_view name, std::string_view prefix) {
  // A name shorter than the prefix is no special case: substr stops at the end and the comparison
  // fails.
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  if (rest.empty()) return std::nullopt;
  int v = 0;
  auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
  // The number must use up the whole rest. With the prefix "Item", "Item3x" stops at the x and is
  // refused, and so is a value too large for an int.
  if (ec != std::errc() || p != rest.data() + rest.size()) return std::nullopt;
  return v;
}

// Worked example: children at 30, 100, 170 and 240, the gap at index 1, the entry at 180. The
// first child further right is index 3; the gap lies before it, so the result is 2, the place of
// that child once the gap is out. A child exactly at entryX counts as left of it.
int GapIndexFor(const std::vector<float>& childX, float entryX, int gapIndex) {
  int index = static_cast<int>(childX.size());
  for (int i = 0; i < static_cast<int>(childX.size()); ++i) {
    if (childX[i] > entryX) {
      index = i;
      // Taking the gap out first shifts every later child one place to the left.
      if (gapIndex >= 0 && gapIndex < i) --index;
      break;
    }
  }
  return index;
}

engine::GameObject* CanvasObjectOf(const engine::GameObject& o) {
  if (auto* c = o.GetComponentInParent<engine::Canvas>()) return &c->gameObject();
  const engine::GameObject* top = &o;
  while (top->parent()) top = top->parent();
  // The const on the parameter covers the search only; callers such as BroadcastReflesh need an
  // object they can send messages to.
  return const_cast<engine::GameObject*>(top);
}

void BroadcastReflesh(const engine::GameObject& from) {
  if (engine::GameObject* canvas = CanvasObjectOf(from)) engine::BroadcastMessage(*canvas, "Reflesh");
}

namespace {
// The starting object gets the message whatever its own flag; below it, an inactive child cuts off
// its whole branch.
void SendToShown(engine::GameObject& o, const engine::Value& arg) {
  engine::SendMessage(o, "RefleshItem", arg);
  for (const auto& c : o.children())
    if (c->activeSelf()) SendToShown(*c, arg);
}
}  // namespace

void BroadcastItem(engine::GameObject& o, const InstancePtr& item) {
  // By own flags, not by shown-in-hierarchy: a list refreshed from its OnEnable fills its
  // entries before the engine has marked the rest of the tree as shown.
  SendToShown(o, engine::BoxShared(item));
}

engine::Text* TextAt(const engine::GameObject& root, std::string_view path) {
  engine::GameObject* o = root.Find(path);
  return o ? o->GetComponent<engine::Text>() : nullptr;
}
engine::Image* ImageAt(const engine::GameObject& root, std::string_view path) {
  engine::GameObject* o = root.Find(path);
  return o ? o->GetComponent<engine::Image>() : nullptr;
}
engine::Button* ButtonAt(const engine::GameObject& root, std::string_view path) {
  engine::GameObject* o = root.Find(path);
  return o ? o->GetComponent<engine::Button>() : nullptr;
}
void SetLabel(const engine::GameObject& root, std::string_view path, const std::string& text) {
  if (engine::Text* t = TextAt(root, path)) t->SetText(text);
}
void SetShown(const engine::GameObject& root, std::string_view path, bool shown) {
  if (engine::GameObject* o = root.Find(path)) o->SetActive(shown);
}

namespace {
// Looks a sprite up once per name: a missing picture is said once, not on every refresh.
engine::Sprite* SpriteNamed(const std::string& name) {
  // Shared by all images and never cleared, so a name that failed once is not tried again while
  // the program runs.
  static std::set<std::string> missing;
  if (name.empty() || missing.count(name)) return nullptr;
  engine::Sprite* s = engine::Assets::Load<engine::Sprite>(name);
  if (!s) missing.insert(name);
  return s;
}
}  // namespace

void ShowSprite(engine::Image* image, const std::string& name) {
  if (!image) return;
  engine::Sprite* s = SpriteNamed(name);
  // The comparison avoids asking for the default icon a second time when it was the missing one.
  // In that case the image is given a null sprite.
  if (!s && name != "default-item-icon") s = SpriteNamed("default-item-icon");
  image->SetSprite(s);
}

namespace {
// A null item, a missing property and an empty one all give an empty string, so callers need one
// test before their next fallback.
std::string StringProperty(const MKT_ItemInstance* item, const char* key) {
  if (!item) return {};
  const MKT_PropertyValue* v = item->GetValue(key);
  return v ? v->stringValue() : std::string();
}
std::string StringProperty(const MKT_ItemType* type, const char* key) {
  MKT_Item* d = type ? type->item() : nullptr;
  if (!d) return {};
  PropertyPtr p = d->GetProperty(key);
  return p ? p->value.stringValue() : std::string();
}
}  // namespace

namespace {
// The property holding a display name already written in the player's language: "name_tr",
// "name_es", "name_ar" for the table's columns 1..3; "" for English, whose "name" goes
// through the translation table as before.
const char* LanguageNameKey() {
  static const char* const kKeys[] = {"", "name_tr", "name_es", "name_ar"};
  DB::Database* db = DB::Database::Instance();
  const int lang = db ? db->Language : 0;
  // Never null, so callers can test the first character directly. Language 2 gives "name_es"; 0, 4
  // or a missing database gives "".
  return lang > 0 && lang < 4 ? kKeys[lang] : "";
}
}  // namespace

std::string DisplayName(const MKT_ItemInstance* item) {
  if (!item) return {};
  // A text already in the player's language is returned as it is. Only the fallbacks below go
  // through Translate.
  if (const char* key = LanguageNameKey(); *key)
    if (std::string n = StringProperty(item, key); !n.empty()) return n;
  std::string n = StringProperty(item, "name");
  return MKT_Manager::Translate(n.empty() ? item->TypeName() : n);
}
std::string DisplayName(const MKT_ItemType* type) {
  if (!type) return {};
  if (const char* key = LanguageNameKey(); *key)
    if (std::string n = StringProperty(type, key); !n.empty()) return n;
  std::string n = StringProperty(type, "name");
  return MKT_Manager::Translate(n.empty() ? type->name() : n);
}
std::string IconName(const MKT_ItemInstance* item) {
  // A null item ends at the default icon too, because StringProperty answers it with an empty
  // string.
  std::string n = StringProperty(item, "icon");
  return n.empty() ? "default-item-icon" : n;
}
std::string IconName(const MKT_ItemType* type) {
  std::string n = StringProperty(type, "icon");
  return n.empty() ? "default-item-icon" : n;
}
std::string IconProperty(const MKT_ItemType* type) { return StringProperty(type, "icon"); }

std::string CountText(float n) { return FormatNumber(n); }

std::optional<float> ParseCount(const std::string& text) {
  std::size_t b = text.find_first_not_of(" \t");
  std::size_t e = text.find_last_not_of(" \t");
  // Empty or blank text has no first character to keep. Past this check `e` is valid as well.
  if (b == std::string::npos) return std::nullopt;
  std::string s = text.substr(b, e - b + 1);
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan", hence the finite test. "2.5kg" and "2,5" leave
  // characters over and are refused. Negative numbers pass, so the range is the caller's to check.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return static_cast<float>(v);
}

void OnTap(engine::GameObject& o, std::function<void()> action) {
  auto* b = o.GetComponent<engine::Button>();
  if (!b) b = o.AddComponent<engine::Button>();
  // Clearing first lets a screen call this on every refresh without one tap running several
  // actions. It also drops listeners that other code added to the button.
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener(std::move(action));
}

}  // namespace Loom::MKT
