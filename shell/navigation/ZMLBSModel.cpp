/*
 * Checks a location event, turns it into text parameters of a gateway request and hands that to
 * the base model for sending.
 */
#include "shell/navigation/ZMLBSModel.h"

#include "core/KGWRequest.h"

#include "platform/foundation/StringFormat.h"

namespace zm {

bool ZMLBSModel::uploadLBSInfomationForEventWithLocationWithItemId(int eventCode,
                                                                   const std::optional<geo::Location>& location,
                                                                   const std::string& itemId) {
    if (!location)
        return false;
    if (itemId.empty() && eventCode != 0)
        return false;
    auto request = KGWRequest::requestWithMethod(kApi);
    // Removed before it is added, so that "1.0" takes the place of any version already on the
    // request.
    request->removeTopParam("v");
    request->addTopParamForKey("1.0", "v");
    request->addParamForKey("1", "from");
    if (!itemId.empty())
        request->addParamForKey(itemId, "itemId");
    request->addParamForKey(fnd::stringWithFormat("%d", eventCode), "eventCode");
    // "%f" writes six decimals, so 31.2304 goes out as "31.230400".
    request->addParamForKey(fnd::stringWithFormat("%f", location->coordinate.latitude), "latitude");
    request->addParamForKey(fnd::stringWithFormat("%f", location->coordinate.longitude), "longitude");
    sendModelRequest(request);
    // True means the request was handed over, not that the gateway accepted it.
    return true;
}

}  // namespace zm
