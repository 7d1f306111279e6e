#pragma once
// The item's detail from the gateway ("kgw.wdetail.getItemDetail"). Its one business parameter is
// "itemNumId", sent when set; the answer's "data" becomes responseJSON. The item page asks for version
// "3.0" (setV); without it the gateway answers its default form.

#include "core/KGWRequest.h"

#include <optional>
#include <string>

namespace zm {

class KGWItemDetailRequest : public KGWRequest {
public:
    static constexpr const char* kApi = "kgw.wdetail.getItemDetail";
    static rt::Ref<KGWItemDetailRequest> create();
    static void describeClass(rt::ClassDescription<KGWItemDetailRequest>& d);
    std::vector<std::string> requestParamNames() const override;

    // The API version of the answer: the gateway's default until set; setting it also sets the
    // top-level "v".
    const std::optional<std::string>& v() const { return m_v; }
    void setV(std::string version);
    const std::optional<std::string>& itemNumId() const { return m_itemNumId; }
    void setItemNumId(std::optional<std::string> id) { m_itemNumId = std::move(id); }

private:
    std::optional<std::string> m_v;
    std::optional<std::string> m_itemNumId;
};

}  // namespace zm
