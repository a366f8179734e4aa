#pragma once
// Failures a user can cause carry the user's message text.

#include <stdexcept>
#include <string>

namespace pzm {

class EError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The list-capacity error of the piece lists.
class EListError : public EError {
public:
    EListError() : EError("List index out of bounds") {}
};

}  // namespace pzm
