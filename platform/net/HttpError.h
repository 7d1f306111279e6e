#pragma once
// Failures of HTTP exchanges: errors of the domain "net.http" whose code is the kind of failure.
// An answer with any status code is not a failure; only an exchange that brought no answer is.

#include "platform/foundation/Result.h"

#include <string>
#include <string_view>

namespace net {

inline constexpr std::string_view kHttpErrorDomain = "net.http";

enum class HttpErrorKind : int {
    TimedOut = 1,  // the exchange's time-out passed before the answer was complete
    Cancelled = 2, // a synchronous exchange stopped by cancel(token)
    Transport = 3, // no connection, a broken connection, a refused redirect, an answer over the size limit
    Certificate = 4, // the server's certificate was refused: no one trusted vouches for it, or not for this host
};

fnd::Error makeHttpError(HttpErrorKind kind, std::string message);

// The kind of an error of this domain; Transport for an error of any other domain.
HttpErrorKind httpErrorKind(const fnd::Error& error);

} // namespace net
