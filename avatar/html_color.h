// HTML colour texts for outfit colour entries: "#RRGGBBAA" is what the game writes; reading
// also takes "#RGB", "#RGBA", "#RRGGBB" and a few colour names, because outfits come from
// other players' devices and older builds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace Loom::Avatar {

// nullopt when the text is not a colour we know.
std::optional<engine::Color> ParseHtmlColor(std::string_view text);
// "#" + upper-case RRGGBBAA, each channel clamped to 0..1 and scaled to 0..255.
std::string ToHtmlStringRGBA(engine::Color c);

}  // namespace Loom::Avatar
