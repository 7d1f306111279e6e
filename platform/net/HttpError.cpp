/*
 * Packs a kind of HTTP failure into an error of one domain and reads it back.
 */
#include "platform/net/HttpError.h"

namespace net {

fnd::Error makeHttpError(HttpErrorKind kind, std::string message) {
    return fnd::makeError(std::string(kHttpErrorDomain), static_cast<int>(kind), std::move(message));
}

HttpErrorKind httpErrorKind(const fnd::Error& error) {
    if (error.domain != kHttpErrorDomain)
        return HttpErrorKind::Transport;
    // Matched case by case, not cast, so a code without an enumerator comes out as Transport.
    switch (error.code) {
    case static_cast<int>(HttpErrorKind::TimedOut):
        return HttpErrorKind::TimedOut;
    case static_cast<int>(HttpErrorKind::Cancelled):
        return HttpErrorKind::Cancelled;
    case static_cast<int>(HttpErrorKind::Certificate):
        return HttpErrorKind::Certificate;
    default:
        return HttpErrorKind::Transport;
    }
}

} // namespace net
