/*
 * Registers the shop's fields by key and turns the stored logo text into a full address. The logo,
 * keyBiz and sellerGrade are registered by getter and setter instead of by member, so reading the
 * logo through the description gives the resolved address, not the stored text.
 */
#include "models/ZMShop.h"

#include "models/ModelHosts.h"
#include "platform/foundation/StringUtils.h"

#include <string_view>

namespace zm {

void ZMShop::describeClass(rt::ClassDescription<ZMShop>& d) {
    d.add("nick", &ZMShop::m_nick)
        .add("title", &ZMShop::m_title)
        .add("desc", &ZMShop::m_desc)
        .add("bulletin", &ZMShop::m_bulletin)
        .add("pic_path", &ZMShop::pic_path, &ZMShop::setPic_path)
        .add("created", &ZMShop::m_created)
        .add("modified", &ZMShop::m_modified)
        .add("sid", &ZMShop::m_sid)
        .add("cid", &ZMShop::m_cid)
        .add("remain_count", &ZMShop::m_remain_count)
        .add("shop_score", &ZMShop::m_shop_score)
        .add("keyBiz", &ZMShop::keyBiz, &ZMShop::setKeyBiz)
        .add("sellerGrade", &ZMShop::sellerGrade, &ZMShop::setSellerGrade);
}

std::string ZMShop::pic_path() const {
    if (m_pic_path.empty())
        return hosts::picture() + "/tps/i3/T1N.tyXcNpXXXXXXXX-70-70.png";
    for (std::string_view scheme : {"http://", "https://"}) {
        if (m_pic_path.size() > scheme.size() && fnd::hasPrefix(m_pic_path, scheme))
            return m_pic_path;
    }
    // The stored path brings its own slash: "/a.png" ends as "/shop-logo/a.png".
    return hosts::shopLogo() + "/shop-logo" + m_pic_path;
}

}  // namespace zm
