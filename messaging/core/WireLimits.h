#pragma once
// Bounds on what a peer may make the client hold: every length read from the wire is checked against
// these before anything is allocated.

#include <cstddef>
#include <cstdint>

namespace zm::msg {

// Largest body, after decompression, that the client accepts or sends.
inline constexpr std::uint64_t kMaxBodySize = 16u * 1024 * 1024;
// Largest header `len` accepted (body plus extension part); room is left for the extension, the
// compressed form's envelope and the cipher's fill. A larger `len` closes the connection.
inline constexpr std::uint64_t kMaxMessageSize = kMaxBodySize + 64 * 1024;

// Longest texts the server takes in request fields; a longer value is sent empty.
inline constexpr std::size_t kMaxUserIdLength = 64;  // receiver and contact ids
inline constexpr std::size_t kMaxPasswordLength = 48;  // password or token of a login
inline constexpr std::size_t kMaxClientVersionLength = 128;

}  // namespace zm::msg
