#pragma once
// The answer to joining a group buy.

#include "core/ZMModel.h"

#include <string>

namespace zm {

class ZMItemPromotion;

class ZMMrfJoinResult : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMMrfJoinResult>& d) {
        d.add("key", &ZMMrfJoinResult::m_key)
            .add("message", &ZMMrfJoinResult::m_message)
            .add("result_code", &ZMMrfJoinResult::m_result_code)
            .add("url", &ZMMrfJoinResult::m_url);
    }

    ZM_PROPERTY(std::string, key, setKey);  // percent-escaped key of the joined group buy
    ZM_PROPERTY(std::string, message, setMessage);
    ZM_PROPERTY(std::string, result_code, setResult_code);
    ZM_PROPERTY(std::string, url, setUrl);

    // A new promotion holding a group-buy offer with the unescaped key (empty when the key's escapes are
    // bad); its item and group-buy item are for the caller to set.
    rt::Ref<ZMItemPromotion> itemPromotionObject() const;
};

}  // namespace zm
