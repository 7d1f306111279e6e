/*
 * Carries the outcome of an operation as a return value: a Result holds either a T or an Error, a
 * Status holds an Error or nothing. Both convert implicitly from an Error, so a failing function
 * can return one directly. Callers test ok() or the bool conversion first, then read the value or
 * the error.
 */
#pragma once
// Errors inside the platform layer are values that cannot be ignored.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace fnd {

struct Error {
    std::string domain;  // e.g. "fnd.json", "sec.keychain", "net.http"
    int code = 0;
    std::string message;  // never carries a secret or a whole service answer

    std::string describe() const { return domain + "(" + std::to_string(code) + "): " + message; }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_v(std::move(value)) {}
    Result(Error error) : m_v(std::move(error)) {}

    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_v); }
    const T& value() const& { return std::get<0>(m_v); }
    T&& value() && { return std::get<0>(std::move(m_v)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_v); }
    std::optional<T> toOptional() && { return ok() ? std::optional<T>(std::move(value())) : std::nullopt; }

private:
    // Alternative 0 is the value, 1 the error; ok(), value() and error() rely on this order.
    // std::get throws for the side not held.
    std::variant<T, Error> m_v;
};

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error)) {}
    static Status success() { return {}; }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    // Requires !ok(): dereferencing an empty optional is undefined, whereas Result::error()
    // throws.
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

inline Error makeError(std::string domain, int code, std::string message) {
    return Error{std::move(domain), code, std::move(message)};
}

}  // namespace fnd
