/*
 * Checks that orders go to whichever payment hand-off is installed, and that the caller gets false
 * when there is none. The single test takes the shared slot through its states: empty, filled with
 * a recorder, and emptied again. Ending with null also keeps the recorder from staying installed
 * after the test.
 */
#include "core/PaymentHandOff.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

class RecordingHandOff : public zm::PaymentHandOff {
public:
    bool answer = true;
    std::vector<std::vector<std::string>> orders;
    // Raw pointers, used for comparison while the test still owns the screen; a null screen is
    // recorded as null.
    std::vector<const ui::ViewController*> screens;
    bool gotoOstrinoForOrderIds(const std::vector<std::string>& orderIds, const rt::Ref<ui::ViewController>& from) override {
        orders.push_back(orderIds);
        screens.push_back(from.get());
        return answer;
    }
};

TEST(PaymentHandOffTest, OrdersReachTheInstalledHandOffAndNothingWithoutOne) {
    auto screen = ui::ViewController::create();
    std::vector<std::string> lines;
    const fnd::ScopedLogSink capture([&](fnd::LogLevel, std::string_view category, std::string_view) {
        lines.emplace_back(category);
    });
    EXPECT_FALSE(zm::handOffPayment({"2001"}, screen)) << "nothing is installed";
    EXPECT_EQ(lines, std::vector<std::string>{"core.payment"});

    auto recording = std::make_shared<RecordingHandOff>();
    zm::setPaymentHandOff(recording);
    EXPECT_EQ(zm::paymentHandOff(), recording);
    EXPECT_TRUE(zm::handOffPayment({"2001", "2002"}, screen));
    recording->answer = false;
    EXPECT_FALSE(zm::handOffPayment({"2003"}, nullptr)) << "the hand-off's answer passes through";
    EXPECT_EQ(recording->orders, (std::vector<std::vector<std::string>>{{"2001", "2002"}, {"2003"}}));
    EXPECT_EQ(recording->screens, (std::vector<const ui::ViewController*>{screen.get(), nullptr}));

    zm::setPaymentHandOff(nullptr);
    EXPECT_FALSE(zm::handOffPayment({"2004"}, screen));
    // Still two entries: "2004" was not forwarded, although the test's own pointer keeps the
    // recorder alive.
    EXPECT_EQ(recording->orders.size(), 2u);
}

}  // namespace
