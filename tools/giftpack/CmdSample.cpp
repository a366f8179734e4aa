#include <stdexcept>

#include "tools/giftpack/Commands.h"

namespace giftpack {

int CmdSample(TArgs) { throw std::runtime_error("sample is not built yet"); }

}  // namespace giftpack
