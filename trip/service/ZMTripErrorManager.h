#pragma once
// The flight service names the failure of an "unknown_error" answer by a code; this table turns a code into
// the alert's title and message, stored as one text "title###message".

#include <optional>
#include <string>

namespace zm {

class ZMTripErrorManager {
  public:
    // The stored text of the code (whole, case-sensitive match), the code itself when the table has no text
    // for it, none for no code.
    static std::optional<std::string> getErrorMsgWithErrorCode(const std::optional<std::string>& code);
};

}  // namespace zm
