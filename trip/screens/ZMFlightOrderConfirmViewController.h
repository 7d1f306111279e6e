#pragma once
// The last booking step: what is bought and what it costs (a changed fare shows the old total struck
// through), then the submission, one at a time, and the payment hand-off of the order's payment ids. A
// seller that applies for seats first, or an unpaid or duplicate order, leads to the flight order list.

#include "models/ZMShippingAddress.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "trip/screens/UILabelStrikeThrough.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightForms.h"
#include "trip/service/ZMFlightModels.h"

#include <string>
#include <vector>

namespace zm {

class ZMFlightOrderConfirmViewController : public ZMTripBaseViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::AlertViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr int kOrderListAlertTag = 1005;
    static constexpr const char* kTrackPage = "Page_FlightOrderConfirm";
    static constexpr const char* kApplyingTitle = "机票特别提醒";
    static ui::Ref<ZMFlightOrderConfirmViewController> create() {
        return ui::makeRef<ZMFlightOrderConfirmViewController>();
    }
    // The service's codes of an unpaid or duplicate order.
    static bool isUnpaidOrderCode(const std::string& code);

    const rt::Ref<ZMFlightOrderForm>& form() const { return m_form; }
    void setForm(rt::Ref<ZMFlightOrderForm> form) { m_form = std::move(form); }
    const TripList<ZMTicketPrice>& tickePriceInfo() const { return m_prices; }
    void setTickePriceInfo(TripList<ZMTicketPrice> prices) { m_prices = std::move(prices); }
    const rt::Ref<ZMShippingAddress>& selectedAddress() const { return m_selectedAddress; }
    void setSelectedAddress(rt::Ref<ZMShippingAddress> address) { m_selectedAddress = std::move(address); }

    int adultNum() const { return m_adultNum; }
    int childNum() const { return m_childNum; }
    double totalPrice() const { return m_totalPrice; }
    double oldTotalPrice() const { return m_oldTotalPrice; }
    const std::string& tradesNo() const { return m_tradesNo; }
    const ui::Ref<ui::Label>& priceTotalLabel() const { return m_priceTotalLabel; }
    const ui::Ref<UILabelStrikeThrough>& oldPriceLabel() const { return m_oldPriceLabel; }
    const ui::Ref<ui::TableView>& orderTableView() const { return m_table; }
    const ui::Ref<ui::Button>& submitButton() const { return m_submitButton; }
    bool isSubmitting() const { return m_submitting; }

    void viewDidLoad() override;
    void loadTotalPrice();
    void orderConfirm();
    void loginSuccess() override;
    void payOrder();
    // The receipt's address text: province, city and area each followed by "-", then the street with its
    // own "-" turned into spaces.
    static std::string trafficAddressOf(const ZMShippingAddress& address);
    // Centred 14-point dark grey text on a clear background.
    static ui::Ref<ui::Label> getLabelWithframe(const gfx::Rect& frame);

    bool handleTicketOrderConfirm(const fnd::Value& answer) override;
    bool requestError(const std::string& text) override;
    bool requestErrorDic(const fnd::Dictionary& error) override;
    void requestNoNetworkError() override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 6; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  protected:
    ZMFlightOrderConfirmViewController() = default;

  private:
    ui::Ref<ui::View> loadmyFootView();
    void fillTotalRow(ui::View& content);
    void fillRulesRow(ui::View& content) const;
    double rulesRowHeight() const;
    // The submission is over: the button works again and the overlay goes.
    void endSubmission();

    rt::Ref<ZMFlightOrderForm> m_form;
    TripList<ZMTicketPrice> m_prices;
    rt::Ref<ZMShippingAddress> m_selectedAddress;
    rt::Ref<ZMTicketPrice> m_adultPrice, m_childPrice;
    int m_adultNum = 0, m_childNum = 0;
    double m_adultTotalPrice = 0, m_childTotalPrice = 0, m_totalPrice = 0;
    double m_oldAdultTotalPrice = 0, m_oldChildTotalPrice = 0, m_oldTotalPrice = 0;
    std::string m_tradesNo;
    ui::Ref<ui::TableView> m_table;
    ui::Ref<ui::Label> m_priceTotalLabel;
    ui::Ref<UILabelStrikeThrough> m_oldPriceLabel;
    ui::Ref<ui::Button> m_submitButton;
    bool m_submitting = false;
};

}  // namespace zm
