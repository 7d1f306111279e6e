#pragma once
// The address book's gateway calls ("com.zumaro.kgw.deliver."): each is sent with its data parameters and a
// {"type": tag} userInfo, and its answer reaches exactly one of the two handlers on the main loop. Handlers
// capture their screen weakly; the request holds itself until it has answered.

#include "core/KGWRequest.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zm::deliver {

inline constexpr const char* kGetAddressList = "com.zumaro.kgw.deliver.getAddressList";
inline constexpr const char* kDeleteAddress = "com.zumaro.kgw.deliver.deleteAddress";
inline constexpr const char* kEditAddressStatus = "com.zumaro.kgw.deliver.editAddressStatus";
inline constexpr const char* kCreateAddress = "com.zumaro.kgw.deliver.createAddress";
inline constexpr const char* kEditAddress = "com.zumaro.kgw.deliver.editAddress";
inline constexpr const char* kGetProvince = "com.zumaro.kgw.deliver.getProvince";
inline constexpr const char* kGetDivisionChild = "com.zumaro.kgw.deliver.getDivisionChild";

using Handler = std::function<void(KGWRequest& request)>;
using Params = std::vector<std::pair<std::string, std::string>>;

rt::Ref<KGWRequest> send(const std::string& api, const Params& data, const std::string& type, Handler onSuccess,
                         Handler onFailure);
// The request's error code ("ADDRESS_EMPTY", ...) and message (the client's network text for a transport
// failure); empty when it has none.
std::string errorCode(const RYXRequest& request);
std::string errorMessage(const RYXRequest& request);
// The type tag the request was sent with.
std::string typeOf(const RYXRequest& request);

}  // namespace zm::deliver
