#pragma once
// A failure of the launcher, with the text a person is shown.

#include <stdexcept>
#include <string>

namespace pzm::launch {

class ELaunch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "WHAT: strerror(errno)".
ELaunch SystemError(const std::string& what, int error);

}  // namespace pzm::launch
