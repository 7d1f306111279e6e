#pragma once
// One screen that offers the prize draw: the controller class, the period (local "yyyy-MM-dd HH:mm", both
// ends inclusive; empty, absent or unreadable means no bound), the draws it allows and the draws made.

#include "core/ZMModel.h"

#include <cstdint>
#include <string>

namespace zm {

class ZMSlotMachinePageConfig : public ZMModel {
public:
    static constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm";

    static void describeClass(rt::ClassDescription<ZMSlotMachinePageConfig>& d);

    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::string, controller, setController);
    ZM_PROPERTY(std::string, start_date, setStart_date);
    ZM_PROPERTY(std::string, end_date, setEnd_date);
    ZM_PROPERTY(std::uint64_t, count, setCount);
    ZM_PROPERTY(std::uint64_t, usedCount, setUsedCount);

    // Draws left and the present moment within the period.
    bool isAvailable() const;
    void resetUsage() { m_usedCount = 0; }
};

}  // namespace zm
