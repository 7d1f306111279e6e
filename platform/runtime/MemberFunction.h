#pragma once
// One stored type for member function pointers of any class and signature. A member function pointer
// converts to another member function pointer type and back unchanged, so a property or selector keeps
// its functions in this form and the typed accessor that stored them casts them back before calling.

namespace rt::detail {

struct AnyClass {};
using AnyMemberFunction = void (AnyClass::*)();

// The round trip is exact by the language's rules; the compiler still warns about the cast itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
template <class F>
AnyMemberFunction eraseMemberFunction(F function) {
    return reinterpret_cast<AnyMemberFunction>(function);
}

template <class F>
F restoreMemberFunction(AnyMemberFunction function) {
    return reinterpret_cast<F>(function);
}
#pragma GCC diagnostic pop

}  // namespace rt::detail
