// Small helpers shared by the market screens: entry names, the drop gap's index, labels and
// images found by child path, item display, and the canvas-wide "Reflesh" request.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/item_instance.h"

namespace engine {
class GameObject;
class Text;
class Image;
class Button;
}  // namespace engine

namespace Loom::MKT {

// The key an entry name carries after `prefix` ("Item-2" -> -2); none when the name does not
// start with the prefix or the rest is not a whole decimal number.
std::optional<int> ParseEntryId(std::string_view name, std::string_view prefix);

// Where the gap of a dragged entry goes in a list whose children stand at `childX` (horizontal
// positions in child order, the gap included at `gapIndex`): before the first child to the right
// of `entryX`, or at the end.
int GapIndexFor(const std::vector<float>& childX, float entryX, int gapIndex);

// The scene object of the nearest enclosing canvas (the object itself or an ancestor), or the
// root of its tree when there is none.
engine::GameObject* CanvasObjectOf(const engine::GameObject& o);

// Asks every component on the canvas to rebuild ("Reflesh").
void BroadcastReflesh(const engine::GameObject& from);
// Sends "RefleshItem" with the item to the object and its shown descendants.
void BroadcastItem(engine::GameObject& o, const InstancePtr& item);

engine::Text* TextAt(const engine::GameObject& root, std::string_view path);
engine::Image* ImageAt(const engine::GameObject& root, std::string_view path);
engine::Button* ButtonAt(const engine::GameObject& root, std::string_view path);
// Writes a label found by path; nothing when the path leads nowhere.
void SetLabel(const engine::GameObject& root, std::string_view path, const std::string& text);
void SetShown(const engine::GameObject& root, std::string_view path, bool shown);
// Shows the packaged sprite of that name in the image (the default icon when it is missing).
void ShowSprite(engine::Image* image, const std::string& name);

// The display name in the player's language: the "name_tr"/"name_es"/"name_ar" property for
// those languages when the item has it, else the translated "name" property, else the
// definition's asset name, translated.
std::string DisplayName(const MKT_ItemInstance* item);
std::string DisplayName(const MKT_ItemType* type);
// The "icon" property, else "default-item-icon".
std::string IconName(const MKT_ItemInstance* item);
std::string IconName(const MKT_ItemType* type);
// The "icon" property of a definition when it has one; empty otherwise.
std::string IconProperty(const MKT_ItemType* type);

// A number as the player reads it (no trailing zeros).
std::string CountText(float n);
// A count typed by the player: none unless the whole text is a number.
std::optional<float> ParseCount(const std::string& text);

// Makes the object react to taps (adds a button when it has none) and replaces what a tap does.
void OnTap(engine::GameObject& o, std::function<void()> action);

}  // namespace Loom::MKT
