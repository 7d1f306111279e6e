/*
 * Builds the delivery modes offered for an item or a destination and words them for display and
 * for the WAP pages. Both builders walk kModeTypes, which fixes the order of their results, and
 * read prices through composed keys such as "express_fee". Prices stay texts throughout; only the
 * increase is read as a number, to choose the wording.
 */
#include "models/ZMPostage.h"

#include "models/ZMItem.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {
namespace {

// The delivery modes in the order they are offered.
constexpr std::string_view kModeTypes[] = {"express", "ems", "post"};

std::string keyFor(std::string_view type, std::string_view suffix) {
    return std::string(type) + "_" + std::string(suffix);
}

// A key that gives no text reads as empty. For a fee or default price this leaves the mode out.
std::string textForKey(const rt::Object& object, const std::string& key) {
    return object.valueForKey(key).asString().value_or("");
}

}  // namespace

std::string ZMPostageMode::wapModeIdForType(std::int32_t type) {
    static constexpr const char* kCodes[] = {"0", "1", "2", "7", "3", "4", "5"};
    // The range check guards the table index: 3 gives "7" and 4 gives "3", while -1 and 7 fall
    // back to "2".
    if (type < 0 || type >= static_cast<std::int32_t>(std::size(kCodes)))
        return "2";
    return kCodes[type];
}

std::string ZMPostageMode::modeNameForType(std::string_view type) {
    if (type == "express")
        return "快递";
    if (type == "ems")
        return "EMS";
    if (type == "post")
        return "平邮";
    return "运费";
}

std::optional<std::string> ZMPostageMode::modeName() const {
    for (std::string_view known : kModeTypes) {
        // Checked first because modeNameForType answers an unknown type with its general word,
        // where this method must answer none.
        if (m_type == known)
            return modeNameForType(m_type);
    }
    return std::nullopt;
}

std::string ZMPostageMode::postageString() const {
    // An increase of "0.00" counts as none. Price "10" with increase "5" gives "首件10元, 加件5元".
    if (!m_increase.empty() && fnd::prefixDouble(m_increase) > 0)
        return fnd::stringWithFormat("首件%@元, 加件%@元", m_price, m_increase);
    return fnd::stringWithFormat("%@元", m_price);
}

std::string ZMPostageMode::wapModeId() const {
    // A template's express mode is the WAP pages' "express_tpl".
    if (m_type == "express")
        return m_postage_id.empty() ? "2" : "4";
    if (m_type == "ems")
        return "7";
    if (m_type == "post")
        return "1";
    return "0";
}

// These modes get neither a postage id nor an increase, so an express one has the WAP code "2".
std::vector<rt::Ref<ZMPostageMode>> ZMPostage::postageModesForAuction(const ZMItem& item) {
    std::vector<rt::Ref<ZMPostageMode>> modes;
    for (std::string_view type : kModeTypes) {
        // Read by key so that item kinds answering their fees differently are honoured.
        const std::string fee = textForKey(item, keyFor(type, "fee"));
        if (fee.empty())
            continue;
        auto mode = ZMModel::model<ZMPostageMode>();
        mode->setPrice(fee);
        mode->setType(std::string(type));
        modes.push_back(std::move(mode));
    }
    return modes;
}

std::vector<rt::Ref<ZMPostageMode>> ZMPostage::postageModesForDivision(std::string_view divisionCode) const {
    std::vector<rt::Ref<ZMPostageMode>> modes;
    const auto prefix = fnd::substringToIndex(divisionCode, 2);
    if (!prefix)
        return modes;
    // Destinations are matched by province: "330106" is cut to "33" and becomes "330000", which is
    // then looked for in each special mode's dests.
    const std::string province = *prefix + "0000";
    for (std::string_view type : kModeTypes) {
        const std::string price = textForKey(*this, keyFor(type, "price"));
        // The default price decides whether a type is offered at all; without it, special modes of
        // that type are not even looked at.
        if (price.empty())
            continue;
        rt::Ref<ZMPostageMode> chosen;
        for (const auto& special : m_postage_modes) {
            if (special && special->type() == type &&
                fnd::containsString(special->dests(), province,
                                    fnd::CompareOptions::CaseInsensitive | fnd::CompareOptions::DiacriticInsensitive)) {
                // This is the template's own object, not a copy, so changing a returned special
                // mode changes the template too.
                chosen = special;
                break;
            }
        }
        if (!chosen) {
            chosen = ZMModel::model<ZMPostageMode>();
            chosen->setPrice(price);
            chosen->setIncrease(textForKey(*this, keyFor(type, "increase")));
            chosen->setType(std::string(type));
        }
        modes.push_back(std::move(chosen));
    }
    return modes;
}

}  // namespace zm
