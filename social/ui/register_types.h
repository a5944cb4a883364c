// Reflected types of the social dialogs.
#pragma once

namespace Loom::Social {
void RegisterSocialUiTypes();
}
