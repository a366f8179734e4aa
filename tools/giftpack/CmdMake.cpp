#include <stdexcept>

#include "tools/giftpack/Commands.h"

namespace giftpack {

int CmdMake(TArgs) { throw std::runtime_error("make is not built yet"); }

}  // namespace giftpack
