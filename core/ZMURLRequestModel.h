#pragma once
// The toolkit's URL request model with one addition: it fills its own properties from a dictionary, by
// name through its class's property table (so subclasses declare their properties in describeClass and
// are registered in the runtime). ZMActionModel adds the action fields of the request models; it holds
// them only, and performs nothing on the action delegate.

#include "core/ZMActionModelProtocol.h"

#include "platform/foundation/Value.h"
#include "platform/ui/URLRequestModel.h"

namespace zm {

class ZMURLRequestModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static rt::Ref<ZMURLRequestModel> create() { return ui::makeRef<ZMURLRequestModel>(); }

    // Sets the property of each key's name to its value, in the dictionary's order, with the runtime's
    // conversions; a key without a property and a null value change nothing.
    void fillModelWithDictionary(const fnd::Dictionary& dictionary);

protected:
    ZMURLRequestModel() = default;
};

class ZMActionModel : public ZMURLRequestModel, public ZMActionModelProtocol {
public:
    friend struct ui::Access;
    static rt::Ref<ZMActionModel> create() { return ui::makeRef<ZMActionModel>(); }

protected:
    ZMActionModel() = default;
};

}  // namespace zm
