#pragma once
// Diagnostic lines of the renderer (steps and ids only), written to standard error.

#include <string_view>

namespace zm::ar {

void renderLog(std::string_view line);

}  // namespace zm::ar
