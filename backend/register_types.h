// Registers the backend client's types: the connection, the client, the session, the Google
// login, the image loader and picture, the request and listener records. Call once at
// start-up after the persistent-state and variable types.
#pragma once

namespace Loom::Kestrel {
void RegisterBackendTypes();
}  // namespace Loom::Kestrel
