#pragma once
// The marks the page document reader goes by.

#include "platform/foundation/Value.h"

#include <string>

namespace zm {

// Page-model objects: they take the "_" members of their document object, and hand the page's track
// code down to their rows and view items.
class ZMNeedSetDashAttributesProtocol {
public:
    virtual ~ZMNeedSetDashAttributesProtocol() = default;
    // An empty code clears the codes below (no tap is then recorded).
    virtual void setPageTrackCodeOfViewItems(const std::string& code) = 0;
};

// View items and layouts: after reading, they keep their whole document object, "_" and plain members
// with their raw values, for the views they create.
class ZMViewAttributesHolder {
public:
    virtual ~ZMViewAttributesHolder() = default;
    // `attributes` holds a dictionary; the holder shares it.
    virtual void keepViewAttributes(fnd::Value attributes) = 0;
};

}  // namespace zm
