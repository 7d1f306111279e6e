#pragma once
// The flight module's departure-day screen: the month-list calendar from today on (365 days unless told
// otherwise), optionally with a fare or "查看" under each day; the chosen day goes back to the opener as
// "yyyy-MM-dd" with the opener's caller tag, and the screen closes.

#include "platform/ui/NavigationController.h"
#include "trip/screens/TarvTableView.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightModels.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMDatePickerDelegate {
  public:
    virtual ~ZMDatePickerDelegate() = default;
    // Whether the opener answers.
    virtual bool dateSelectedForCallerDate(const std::optional<std::string>& /*caller*/, const std::string& /*day*/) {
        return false;
    }
};

class ZMDatePickerViewController : public ZMTripBaseViewController, public TarvTableViewDateSelectDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMDatePickerViewController> create() { return ui::makeRef<ZMDatePickerViewController>(); }

    using Caller = std::optional<std::string>;
    // Each makes the screen and pushes it (animated) on the navigation controller.
    static ui::Ref<ZMDatePickerViewController> showWithNaviCallerDelegateTitle(
        ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
        const std::string& title);
    // The per-day texts are cleared.
    static ui::Ref<ZMDatePickerViewController> showWithNaviCallerDelegateTitleStartEnd(
        ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
        const std::string& title, std::optional<fnd::Date> start, std::optional<fnd::Date> end);
    // The start as "yyyy-MM-dd" (none, or a text that does not read, means now); the end that many days on.
    static ui::Ref<ZMDatePickerViewController> showWithNaviCallerDelegateTitleStartDaysLength(
        ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
        const std::string& title, const std::optional<std::string>& start, unsigned daysLength);
    // The per-day texts become the fares ("¥%d", or "查看" below 1).
    static ui::Ref<ZMDatePickerViewController> showWithNaviCallerDelegateTitlePriceInfos(
        ui::NavigationController& navigation, const Caller& caller, ui::Weak<ZMDatePickerDelegate> delegate,
        const std::string& title, const std::vector<rt::Ref<ZMHotFlightPrice>>& priceInfos);
    // The per-day texts of the fares, later fares of a day replacing earlier ones.
    static TarvTileInfoManager::Map priceTexts(const std::vector<rt::Ref<ZMHotFlightPrice>>& priceInfos);

    const std::optional<fnd::Date>& startDate() const { return m_startDate; }
    void setStartDate(std::optional<fnd::Date> date) { m_startDate = date; }
    unsigned daysLength() const { return m_daysLength; }
    void setDaysLength(unsigned days) { m_daysLength = days; }
    const std::optional<fnd::Date>& endDate() const { return m_endDate; }
    void setEndDate(std::optional<fnd::Date> date) { m_endDate = date; }
    const Caller& caller() const { return m_caller; }
    void setCaller(Caller caller) { m_caller = std::move(caller); }
    void setDelegate(ui::Weak<ZMDatePickerDelegate> delegate) { m_delegate = std::move(delegate); }
    // The day the opener holds ("yyyy-MM-dd"), shown chosen; an unreadable one changes nothing.
    void setChosenDay(const std::string& day);
    const ui::Ref<TarvTableView>& calendar() const { return m_calendar; }

    void viewDidLoad() override;
    bool handleDateSelected(const std::string& day) override;

  protected:
    ZMDatePickerViewController() = default;

  private:
    static ui::Ref<ZMDatePickerViewController> push(ui::NavigationController& navigation, const Caller& caller,
                                                    ui::Weak<ZMDatePickerDelegate> delegate, const std::string& title,
                                                    std::optional<fnd::Date> start, std::optional<fnd::Date> end);

    std::optional<fnd::Date> m_startDate, m_endDate;
    unsigned m_daysLength = 0;
    Caller m_caller;
    ui::Weak<ZMDatePickerDelegate> m_delegate;
    ui::Ref<TarvTableView> m_calendar;
    std::optional<TarvDate> m_chosenDay;
};

}  // namespace zm
