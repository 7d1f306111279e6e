/*
 * Maps a review's keys to its fields, tidies the review text as it is stored and works out the
 * user's grade from two levels.
 */
#include "models/ZMRateRecord.h"

#include "core/HTMLEntities.h"
#include "platform/foundation/StringUtils.h"

#include <algorithm>

namespace zm {

void ZMRateRecord::describeClass(rt::ClassDescription<ZMRateRecord>& d) {
    // "rateContent" goes through its setter, so text loaded by key is decoded too.
    d.add("id", &ZMRateRecord::m_id)
        .add("rateContent", &ZMRateRecord::rateContent, &ZMRateRecord::setRateContent)
        .add("rateDate", &ZMRateRecord::m_rateDate)
        .add("displayRatePic", &ZMRateRecord::m_displayRatePic)
        .add("displayUserNick", &ZMRateRecord::m_displayUserNick)
        .add("dispalyRateSum", &ZMRateRecord::m_dispalyRateSum)
        .add("dispalyRateLevel1", &ZMRateRecord::m_dispalyRateLevel1)
        .add("dispalyRateLevel2", &ZMRateRecord::m_dispalyRateLevel2)
        .add("anony", &ZMRateRecord::m_anony);
}

void ZMRateRecord::setRateContent(std::string content) {
    // Decoding comes first, so an escaped "&lt;br/&gt;" is removed as well.
    const std::string decoded = stringByDecodingHTMLEntities(content);
    m_rateContent = fnd::stringByReplacingOccurrencesOfString(decoded, "<br/>", "");
}

std::uint32_t ZMRateRecord::userGrade() const {
    // Levels 2 and 3 give 2 * 5 + 3 - 5 = 8. Levels 0 and 0 give -5, which the signed 64-bit sum
    // can hold and the clamp raises to 0.
    const std::int64_t grade = std::int64_t{m_dispalyRateLevel1} * 5 + m_dispalyRateLevel2 - 5;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(grade, 0, UINT32_MAX));
}

}  // namespace zm
