// Helpers the social list screens share: a "table" (row container) filled from a hidden
// template row, and the named children of a row (labels, picture, button).
#pragma once

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace Loom::Social {

// Destroys every shown child of `table` (the hidden template, when it lives there, stays).
void ClearTable(engine::GameObject* table);
// A shown clone of `proto` under `table`, at scale 1; nullptr when either is missing.
engine::GameObject* AddRow(engine::GameObject* proto, engine::GameObject* table);

// The label at `path` under `row` gets `text`; nothing when the child or its label is missing.
void SetLabel(engine::GameObject* row, const std::string& path, const std::string& text);
std::string LabelText(engine::GameObject* row, const std::string& path);
// Shows or hides the child at `path`.
void ShowChild(engine::GameObject* row, const std::string& path, bool on);
// The image loader at `path` (or on `row` itself for "") loads `url` from the service; its
// placeholder shows while the picture loads and when it fails.
void LoadPicture(engine::GameObject* row, const std::string& path, const std::string& url);
// The button at `path` (or on `row` for "") runs only `action` when pressed; an empty action
// leaves it doing nothing.
void OnPress(engine::GameObject* row, const std::string& path, std::function<void()> action);

// A name as a label may show it: markup characters removed and at most `max` characters kept.
std::string SafeName(const std::string& name, std::size_t max = 40);

}  // namespace Loom::Social
