#pragma once
// Scope timer: on destruction logs " cost <ms>\n" (elapsed milliseconds) at debug level in "msg.net".

#include <chrono>

namespace zm::msg {

class Mycost2 {
public:
    Mycost2();
    ~Mycost2();
    Mycost2(const Mycost2&) = delete;
    Mycost2& operator=(const Mycost2&) = delete;

    long long elapsedMilliseconds() const;

private:
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace zm::msg
