#pragma once
// A named operation (selector) of a class, for classes whose operations are chosen by name at run time.
// Arguments and result cross as fnd::Value (which also carries object references).

#include "platform/foundation/Value.h"

#include <functional>
#include <string>

namespace rt {

class Object;

// A named operation with up to two arguments.
class Method {
public:
    using Invoker = std::function<fnd::Value(Object&, const fnd::Value&, const fnd::Value&)>;

    Method(std::string selector, int arity, Invoker invoker)
        : m_selector(std::move(selector)), m_arity(arity), m_invoker(std::move(invoker)) {}

    const std::string& selector() const { return m_selector; }
    int arity() const { return m_arity; }
    fnd::Value invoke(Object& target, const fnd::Value& first, const fnd::Value& second) const {
        return m_invoker(target, first, second);
    }

private:
    std::string m_selector;
    int m_arity;
    Invoker m_invoker;
};

}  // namespace rt
