#include "LaunchError.h"

#include <cstring>

namespace pzm::launch {

ELaunch SystemError(const std::string& what, int error) { return ELaunch(what + ": " + std::strerror(error)); }

}  // namespace pzm::launch
