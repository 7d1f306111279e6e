#pragma once
// One review of an item, as the item page's review list shows it.

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zm {

class ZMRateRecord : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMRateRecord>& d);

    ZM_PROPERTY(std::optional<std::int64_t>, id, setId);
    // Stored with HTML entities decoded and every "<br/>" removed.
    const std::string& rateContent() const { return m_rateContent; }
    void setRateContent(std::string content);
    ZM_PROPERTY(std::string, rateDate, setRateDate);
    ZM_PROPERTY(std::string, displayRatePic, setDisplayRatePic);
    ZM_PROPERTY(std::string, displayUserNick, setDisplayUserNick);
    ZM_PROPERTY(std::int32_t, dispalyRateSum, setDispalyRateSum);
    ZM_PROPERTY(std::int32_t, dispalyRateLevel1, setDispalyRateLevel1);  // group of the grade picture
    ZM_PROPERTY(std::int32_t, dispalyRateLevel2, setDispalyRateLevel2);  // count in that group, 1-5
    ZM_PROPERTY(bool, anony, setAnony);

    // The reviewer's grade in ZMUserCredit's numbering (0 at least).
    std::uint32_t userGrade() const;

private:
    std::string m_rateContent;
};

}  // namespace zm
