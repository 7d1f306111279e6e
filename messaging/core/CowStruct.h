#pragma once
// cow_struct: a value shared between copies of a message and copied only before a change. Copies may be
// released on different threads (the share count is atomic); changing a shared value goes through
// do_copy(), which makes it private first.

#include <memory>
#include <utility>
#include <vector>

namespace zm::msg {

template <class T>
class cow_struct {
public:
    cow_struct() : m_block(std::make_shared<T>()) {}
    explicit cow_struct(T value) : m_block(std::make_shared<T>(std::move(value))) {}

    const T& get() const { return *m_block; }
    const T* operator->() const { return m_block.get(); }
    const T& operator*() const { return *m_block; }

    // Makes the value private to this holder when others share it.
    void do_copy() {
        if (m_block.use_count() > 1)
            m_block = std::make_shared<T>(*m_block);
    }
    // The value, made private first, for changing.
    T& mutate() {
        do_copy();
        return *m_block;
    }

    // True when both holders point at the same block.
    bool sharesWith(const cow_struct& other) const { return m_block == other.m_block; }

    friend bool operator==(const cow_struct& a, const cow_struct& b) { return a.get() == b.get(); }

private:
    std::shared_ptr<T> m_block;
};

template <class E>
using VECTOR = cow_struct<std::vector<E>>;

}  // namespace zm::msg
