#pragma once
// The small base of the trace store's own classes (files and texts): each object carries a number from a
// process-wide counter and answers its class name, so the store needs no platform objects.

#include <cstdint>
#include <string_view>

namespace zm {

class ZMObject {
public:
    ZMObject();
    ZMObject(const ZMObject&) = delete;
    ZMObject& operator=(const ZMObject&) = delete;
    virtual ~ZMObject() = default;

    virtual const char* ClassName() const { return "ZMObject"; }
    // YES when name is this class's name or one of its bases'.
    virtual bool IsKindOf(std::string_view name) const { return name == ZMObject::ClassName(); }

    std::uint64_t ObjectNumber() const { return m_number; }

private:
    std::uint64_t m_number;
};

}  // namespace zm
