#pragma once
// Low-level socket helpers of the messaging transport: address resolution, non-blocking mode and a
// descriptor write. All are reentrant.

#include <netinet/in.h>

#include <cstddef>
#include <sys/types.h>

namespace zm::msg {

// Fills `out` with an IPv4 address: an absent or empty host gives 0.0.0.0, dotted-decimal is parsed,
// any other host is looked up (first IPv4 address). A wholly decimal service is the port, any other
// is looked up as a service name for `protocol` ("tcp"). False when a lookup fails.
bool resolveSockAddr(const char* host, const char* service, const char* protocol, sockaddr_in& out);

// Adds O_NONBLOCK; a descriptor whose flags cannot be read is left as it is.
void setnonblocking(int fd);

// Writes once (retrying only on EINTR): bytes written, or -1 with errno set (EAGAIN when the socket
// would block). A closed peer yields EPIPE, never a SIGPIPE.
ssize_t writeFd(int fd, const void* data, std::size_t size);

}  // namespace zm::msg
