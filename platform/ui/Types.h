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
    template <class T, class... Args>
    static T* construct(Args&&... args) {
        return new T(std::forward<Args>(args)...);
    }
};

// Builds a T whose constructors are protected: only factories call this.
template <class T, class... Args>
Ref<T> makeRef(Args&&... args) {
    return Ref<T>(Access::construct<T>(std::forward<Args>(args)...));
}

}  // namespace ui
