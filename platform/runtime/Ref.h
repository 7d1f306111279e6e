#pragma once
// Shared ownership and weak back-links, the one ownership shape of the whole system.

#include <memory>

namespace rt {

template <class T>
using Ref = std::shared_ptr<T>;
template <class T>
using Weak = std::weak_ptr<T>;

}  // namespace rt
