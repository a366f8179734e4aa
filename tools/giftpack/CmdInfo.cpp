#include <stdexcept>

#include "tools/giftpack/Commands.h"

namespace giftpack {

int CmdInfo(TArgs) { throw std::runtime_error("info is not built yet"); }

}  // namespace giftpack
