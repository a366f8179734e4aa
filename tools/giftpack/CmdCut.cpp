#include <stdexcept>

#include "tools/giftpack/Commands.h"

namespace giftpack {

int CmdCut(TArgs) { throw std::runtime_error("cut is not built yet"); }

}  // namespace giftpack
