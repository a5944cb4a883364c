// Reading the social service's replies defensively: a reply of the wrong shape (HTML, an empty
// body, an array, a member of the wrong type) is a failure the caller reports, never a throw or
// a half-filled record.
#pragma once

#include <optional>
#include <string>

#include "backend/kestrel_request.h"

namespace Loom::Social {

// The reply's JSON object; nullopt when the body is not a JSON object (whatever its type says).
std::optional<Kestrel::Json> ReplyObject(const Kestrel::KestrelRequest& req);
// A member as text: strings as they are, numbers and booleans in JSON form; nullopt when the
// member is missing, null, an object or an array.
std::optional<std::string> MemberText(const Kestrel::Json& object, const std::string& key);
// Any JSON value as text: strings as they are, null as "", anything else in JSON form.
std::string JsonText(const Kestrel::Json& value);
// What to tell the player about a reply: its body when it is a short plain text, else the
// error (status line); at most 200 bytes, cut on a character boundary.
std::string ReplyReason(const Kestrel::KestrelRequest& req);
// A display name as labels may show it: control characters removed, markup brackets replaced
// by look-alikes so a name cannot restyle the label it is shown in.
std::string CleanDisplayName(const std::string& name);
// Letters, digits, '-', '_' and '.', 1 to 128 of them: safe as a stored key or a path segment.
bool SafeKey(const std::string& text);

}  // namespace Loom::Social
