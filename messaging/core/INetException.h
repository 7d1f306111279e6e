#pragma once
// The transport's exception: a copied message text. It is thrown and caught inside the transport only.

#include <exception>
#include <string>

namespace zm::msg {

class INetException : public std::exception {
public:
    explicit INetException(const char* text) : m_message(text ? text : "") {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

}  // namespace zm::msg
