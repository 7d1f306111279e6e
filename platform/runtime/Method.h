#pragma once
// A named operation (selector) of a class, for classes whose operations are chosen by name at run time.
// Arguments and result cross as fnd::Value (which also carries object references).

#include "platform/foundation/Value.h"
#include "platform/runtime/MemberFunction.h"

#include <string>

namespace rt {

class Object;

// A named operation with up to two arguments: a member function, called through a plain function shared by
// every selector of one class and signature (see ClassDescription.h).
class Method {
public:
    using Invoker = fnd::Value (*)(const Method&, Object&, const fnd::Value&, const fnd::Value&);

    Method(std::string selector, int arity, Invoker invoker, detail::AnyMemberFunction function)
        : m_selector(std::move(selector)), m_arity(arity), m_invoker(invoker), m_function(function) {}

    const std::string& selector() const { return m_selector; }
    int arity() const { return m_arity; }
    fnd::Value invoke(Object& target, const fnd::Value& first, const fnd::Value& second) const {
        return m_invoker(*this, target, first, second);
    }
    detail::AnyMemberFunction function() const { return m_function; }

private:
    std::string m_selector;
    int m_arity;
    Invoker m_invoker;
    detail::AnyMemberFunction m_function;
};

}  // namespace rt
