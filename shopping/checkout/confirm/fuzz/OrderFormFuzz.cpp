// The server's order confirmation form (the build answer, either format) read as the model reads it,
// checked as the confirm button checks it, and made into the form's sections and rows.
#include "shopping/checkout/confirm/ZMBuildOrderViewController.h"
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"

#include "models/KGWBuildOrderRequest.h"
#include "models/ZMCreateOrderInvalidNodeInfo.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace zmfuzz {
extern const char kSourceDir[];
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fnd::Paths::setBundleFolder(std::string(zmfuzz::kSourceDir) + "/resources");
    zm::confirm::registerClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = fnd::Json::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok())
        return 0;
    auto model = zm::ZMOrderConfirmModel::create(nullptr);
    auto request = zm::KGWBuildOrderRequest::create();
    request->setResponseJSON(*parsed);
    model->requestDidFinishLoad(request);
    if (!model->checkIfAllParamsLegal() && model->invalidInfo())
        (void)model->invalidInfo()->invalidReasonDescription();
    (void)model->totalPrice();
    (void)model->auctionQuantity();
    auto form = zm::ZMBuildOrderDataSource::create(model);
    if (const auto& result = model->buildOrderResult())
        form->createDataForNewInfo(*result);
    if (const auto& trade = model->createTradeData())
        form->createDataForOldInfo(*trade);
    return 0;
}
