#pragma once
// Reports a location event to the gateway ("kgw.velko.lbs.track", version "1.0"): the event code, the
// item (when there is one) and the coordinates with six decimals. Event 0 may go without an item; any
// other event without an item, or a call without a location, sends nothing. The answer is only the base
// model's business.

#include "core/ZMSDKRequestModel.h"

#include "platform/geo/Location.h"

#include <optional>
#include <string>

namespace zm {

class ZMLBSModel : public ZMSDKRequestModel {
public:
    friend struct ui::Access;
    static constexpr const char* kApi = "kgw.velko.lbs.track";

    static rt::Ref<ZMLBSModel> create() { return ui::makeRef<ZMLBSModel>(); }

    // Answers whether a request went out.
    bool uploadLBSInfomationForEventWithLocationWithItemId(int eventCode, const std::optional<geo::Location>& location,
                                                           const std::string& itemId);

protected:
    ZMLBSModel() = default;
};

}  // namespace zm
