#include <stdexcept>

#include "tools/giftpack/Commands.h"

namespace giftpack {

int CmdPicture(TArgs) { throw std::runtime_error("picture is not built yet"); }

}  // namespace giftpack
