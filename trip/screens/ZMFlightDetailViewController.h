#pragma once
// One flight offer picked on the result list: the route with times, airports and weather, the total fare
// with its parts and the buy button, the flight facts, the seller and its refund and change rules. The buy
// button checks the seats left; sold out goes back to a list that searches again, otherwise the order form
// opens with an emptied passenger list.

#include "platform/graphics/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightModels.h"

#include <string>
#include <vector>

namespace zm {

inline constexpr const char* kFlightFillOrderClass = "ZMFlightFillOrderViewController";

class ZMFlightDetailViewController : public ZMTripBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::AlertViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr int kSoldOutAlertTag = 1001;
    static constexpr const char* kApplyText = "提示：该特价机票需要商家为您申请座位，成功后商家会在1小时内通知您付款。";
    static constexpr const char* kSoldOutMessage = "亲，该航班座位已经售完，请重新选择";
    static ui::Ref<ZMFlightDetailViewController> create() { return ui::makeRef<ZMFlightDetailViewController>(); }
    // "initWithFlight:tuigaiqian:" (the result list's opener), "setFlight:", "setTuigaiqian:".
    static void describeClass(rt::ClassDescription<ZMFlightDetailViewController>& d);

    const rt::Ref<ZMFlight>& flight() const { return m_flight; }
    void setFlight(rt::Ref<ZMFlight> flight) { m_flight = std::move(flight); }
    const std::string& tuigaiqian() const { return m_tuigaiqian; }
    void setTuigaiqian(std::string text) { m_tuigaiqian = std::move(text); }
    void setTuigaiqianValue(const fnd::Value& rules) { setTuigaiqian(rules.stringValue()); }
    void setFlightValue(const fnd::Value& flight);
    void initWithFlightTuigaiqian(const fnd::Value& flight, const fnd::Value& tuigaiqian);
    const std::string& specialInstruction() const { return m_specialInstruction; }
    const std::string& applyText() const { return m_applyText; }
    const std::vector<std::string>& specialTextArray() const { return m_specialTextArray; }
    const ui::Ref<ui::TableView>& detailTableView() const { return m_detailTableView; }

    void viewDidLoad() override;

    // --- buying ---
    void order();
    bool handleGetTicketNum(const fnd::Value& cabinNumber) override;
    void loginSuccess() override;
    void goToOderController();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // --- drawing ---
    // The text without its trailing dashes.
    static std::string removeFlightNameSpace(std::string text);
    // Centred 14-point grey text on a clear background.
    static ui::Ref<ui::Label> getLabelWithframe(const gfx::Rect& frame);
    ui::Ref<ui::View> loadWeatherView();

    // --- the table ---
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 3; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    ZMFlightDetailViewController() = default;

  private:
    void fillFareRow(ui::View& content);
    void fillFactsRow(ui::View& content) const;
    void fillSellerRow(ui::View& content) const;
    double fareRowHeight() const;
    double factsRowHeight() const;
    double sellerRowHeight() const;

    rt::Ref<ZMFlight> m_flight;
    std::string m_tuigaiqian, m_specialInstruction, m_applyText;
    std::vector<std::string> m_specialTextArray;
    ui::Ref<ui::TableView> m_detailTableView;
};

}  // namespace zm
