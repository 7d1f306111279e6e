/*
 * Binds the keys of a page entry to its fields and decides whether the draw is open. The dates are
 * kept as text and parsed afresh in isAvailable, after the cheaper check of the draws used.
 */
#include "promotions/prizedraw/ZMSlotMachinePageConfig.h"

#include "core/DateFormatting.h"
#include "platform/foundation/Date.h"
#include "platform/runtime/ClassDescription.h"

namespace zm {
namespace {

std::optional<fnd::Date> slotMachineBound(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    return dateFromStringWithFormat(text, ZMSlotMachinePageConfig::kDateFormat);
}

}  // namespace

void ZMSlotMachinePageConfig::describeClass(rt::ClassDescription<ZMSlotMachinePageConfig>& d) {
    d.add("name", &ZMSlotMachinePageConfig::m_name)
        .add("controller", &ZMSlotMachinePageConfig::m_controller)
        .add("start_date", &ZMSlotMachinePageConfig::m_start_date)
        .add("end_date", &ZMSlotMachinePageConfig::m_end_date)
        .add("count", &ZMSlotMachinePageConfig::m_count)
        .add("usedCount", &ZMSlotMachinePageConfig::m_usedCount);
}

bool ZMSlotMachinePageConfig::isAvailable() const {
    // With a count of 3, a usedCount of 2 passes and 3 does not. A count of 0 closes the page
    // whatever its period.
    if (m_usedCount >= m_count)
        return false;
    const double now = fnd::now();
    // A missing bound skips the comparison, so it cannot close the page.
    if (auto start = slotMachineBound(m_start_date); start && now < start->timeIntervalSince1970())
        return false;
    if (auto end = slotMachineBound(m_end_date); end && now > end->timeIntervalSince1970())
        return false;
    return true;
}

}  // namespace zm
