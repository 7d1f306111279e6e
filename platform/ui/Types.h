#pragma once
// Ownership vocabulary of the toolkit: a parent owns its children through Ref; every link back or
// across the tree is Weak. Objects are made only through their static create() factories.

#include <memory>
#include <utility>

namespace ui {

template <class T>
using Ref = std::shared_ptr<T>;
template <class T>
using Weak = std::weak_ptr<T>;

// The one door to protected constructors: every class of the toolkit (and every subclass made by
// makeRef) declares `friend struct ui::Access;`. Objects keep their exact dynamic type, so that class
// lookups by type work.
struct Access {
    // Builds objects in the block that also holds their reference counts: one allocation per object, and
    // the counts a weak link locks lie beside the object rather than in a heap block of their own.
    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) noexcept {}
        T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
        void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
        template <class U>
        bool operator==(const Allocator<U>&) const noexcept {
            return true;
        }
    };
};

// Builds a T whose constructors are protected: only factories call this.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return std::allocate_shared<T>(Access::Allocator<T>(), std::forward<Args>(args)...);
}

}  // namespace ui
