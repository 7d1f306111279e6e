/*
 * Turns the flat lists of cart lines in the answer into sections by seller. queryCartListResult
 * makes models of each list and hands them to sectionsBySeller separately, so a seller with lines
 * in both lists has a section in each.
 */
#include "models/KGWQueryCartListRequest.h"

#include <map>

namespace zm {

void KGWQueryCartListRequest::describeClass(rt::ClassDescription<KGWQueryCartListRequest>& d) {
    d.add("from", &KGWQueryCartListRequest::m_from).add("cartType", &KGWQueryCartListRequest::m_cartType);
}

std::vector<KGWQueryCartListSection> KGWQueryCartListRequest::sectionsBySeller(
    const std::vector<rt::Ref<ZMCartItem>>& items) {
    std::vector<KGWQueryCartListSection> sections;
    // Holds positions and not pointers, because push_back may move the sections in memory.
    std::map<std::string, std::size_t> sectionOfSeller;
    for (const auto& item : items) {
        const auto& seller = item->seller();
        const auto id = seller ? seller->user_id() : std::nullopt;
        // Lines without a seller or without a user id share the empty key and so land in one
        // section.
        const std::string key = id ? std::to_string(*id) : std::string();
        // The size is taken before the push, so it is the new section's index: sellers 7, 9, 7
        // give indexes 0, 1, 0.
        auto [found, added] = sectionOfSeller.try_emplace(key, sections.size());
        if (added)
            sections.push_back({seller, {}});
        sections[found->second].cartItems.push_back(item);
    }
    return sections;
}

KGWQueryCartListResult KGWQueryCartListRequest::queryCartListResult() const {
    const fnd::Value& list = responseJSON()["CartList"];
    return {sectionsBySeller(ZMModel::modelArrayWithJSON<ZMCartItem>(list["validList"])),
            sectionsBySeller(ZMModel::modelArrayWithJSON<ZMCartItem>(list["invalidList"]))};
}

}  // namespace zm
