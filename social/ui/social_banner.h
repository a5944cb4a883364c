// The banner the social screens announce their results with: shown at once when the screen has
// a banner, otherwise queued for the first one that appears.
#pragma once

#include <string>

namespace Loom::Social {

// Texts are shown as given (callers translate). `icon`: "success", "error", "icon/email", ...
void SocialBanner(const std::string& title, const std::string& description, const std::string& icon);

}  // namespace Loom::Social
