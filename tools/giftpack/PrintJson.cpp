#include "tools/giftpack/PrintJson.h"

#include <iostream>

namespace giftpack {

namespace {
constexpr int kIndent = 2;
}

void PrintJson(const nlohmann::ordered_json& json) {
    // Texts come decoded from Windows-1252, so they are valid UTF-8; should one
    // not be, a replacement character is better than no output at all.
    std::cout << json.dump(kIndent, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace giftpack
