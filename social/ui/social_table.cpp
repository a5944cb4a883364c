#include "social/ui/social_table.h"

#include <vector>

#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "social/ass_reply.h"

namespace Loom::Social {

namespace {
engine::GameObject* At(engine::GameObject* row, const std::string& path) {
  if (!row) return nullptr;
  return path.empty() ? row : row->Find(path);
}
}  // namespace

void ClearTable(engine::GameObject* table) {
  if (!table) return;
  std::vector<engine::GameObject*> doomed;
  for (const auto& c : table->children())
    if (c->activeSelf() && !c->IsBeingDestroyed()) doomed.push_back(c.get());
  for (auto* c : doomed) {
    // Out of the table at once: the rows added in the same frame must be the only ones counted.
    c->SetActive(false);
    c->scene().Destroy(c);
  }
}

engine::GameObject* AddRow(engine::GameObject* proto, engine::GameObject* table) {
  if (!proto || !table) return nullptr;
  engine::GameObject* row = table->scene().Instantiate(*proto, table);
  // "Row3" is the third row shown: scripts and logs can tell the rows apart (and from the
  // template). Counted over the shown rows, so a list drawn again in the frame after one was
  // cleared (its rows still there until the frame ends) names its rows the same way.
  std::size_t shown = 0;
  for (const auto& c : table->children())
    if (c.get() != proto && c->activeSelf() && !c->IsBeingDestroyed()) ++shown;
  row->setName(proto->name() + std::to_string(shown + (row->activeSelf() ? 0 : 1)));
  row->transform().SetLocalScale({1, 1, 1});
  row->SetActive(true);
  return row;
}

void SetLabel(engine::GameObject* row, const std::string& path, const std::string& text) {
  if (auto* o = At(row, path))
    if (auto* t = o->GetComponent<engine::Text>()) t->SetText(text);
}

std::string LabelText(engine::GameObject* row, const std::string& path) {
  if (auto* o = At(row, path))
    if (auto* t = o->GetComponent<engine::Text>()) return t->text();
  return {};
}

void ShowChild(engine::GameObject* row, const std::string& path, bool on) {
  if (auto* o = At(row, path)) o->SetActive(on);
}

void LoadPicture(engine::GameObject* row, const std::string& path, const std::string& url) {
  if (auto* o = At(row, path))
    if (auto* loader = o->GetComponent<Kestrel::KestrelImageLoader>()) loader->SetURL(url);
}

void OnPress(engine::GameObject* row, const std::string& path, std::function<void()> action) {
  auto* o = At(row, path);
  auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
  if (!b) return;
  b->onClick.RemoveAllListeners();
  b->onClick.calls.clear();
  if (action) b->onClick.AddListener(std::move(action));
}

std::string SafeName(const std::string& name, std::size_t max) {
  const std::string clean = CleanDisplayName(name);
  std::string out;
  std::size_t chars = 0, i = 0;
  while (i < clean.size() && chars < max) {
    const auto b = static_cast<unsigned char>(clean[i]);
    const std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    out.append(clean, i, len);
    i += len;
    ++chars;
  }
  if (i < clean.size()) out += "\u2026";  // cut short
  return out;
}

}  // namespace Loom::Social
