#pragma once
// What the portable player's launcher hands the player: the gift as an open
// descriptor (PZM_GIFT_FD) and the folder of the runtime it runs from
// (PZM_RUNTIME). Both are read once, at the first call.

#include <string>

namespace pzm {

// PZM_GIFT_FD when it names an open regular file, else -1. The descriptor is
// made close-on-exec at the first call, so programs the player starts do not
// inherit it.
int LauncherGiftDescriptor();

// PZM_RUNTIME when it is an absolute path, else "".
const std::string& LauncherRuntime();

}  // namespace pzm
