#pragma once
// Every giftpack command prints its JSON the same way: two-space indents,
// UTF-8 as is, a newline at the end.

#include <nlohmann/json.hpp>

namespace giftpack {

void PrintJson(const nlohmann::ordered_json& json);

}  // namespace giftpack
