#pragma once
// What a QR-code look-up answers: the kind of result, the code's content, what to do with it and where
// it leads, and the seller it belongs to.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMQRCodeItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMQRCodeItem>& d) {
        d.add("resultType", &ZMQRCodeItem::m_resultType)
            .add("content", &ZMQRCodeItem::m_content)
            .add("actionType", &ZMQRCodeItem::m_actionType)
            .add("targetUrl", &ZMQRCodeItem::m_targetUrl)
            .add("sellerId", &ZMQRCodeItem::m_sellerId)
            .add("sellerNick", &ZMQRCodeItem::m_sellerNick);
    }

    ZM_PROPERTY(std::string, resultType, setResultType);
    ZM_PROPERTY(std::string, content, setContent);
    ZM_PROPERTY(std::string, actionType, setActionType);
    ZM_PROPERTY(std::string, targetUrl, setTargetUrl);
    ZM_PROPERTY(std::string, sellerId, setSellerId);
    ZM_PROPERTY(std::string, sellerNick, setSellerNick);
};

}  // namespace zm
