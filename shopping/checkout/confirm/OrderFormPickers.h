#pragma once
// The screens the order form pushes for a field: the delivery-address chooser (route "addressSelect")
// with its list loader, the multi-choice picker of checkbox nodes and the date and time picker of
// date-style inputs. Each hands its result to the node or to the opener. Main thread only.

#include "shell/common/MultipleValueSelector.h"

#include "core/PluginCategory.h"

#include "models/ZMCreateTradeNodeType.h"
#include "models/ZMShippingAddress.h"
#include "platform/foundation/Date.h"
#include "platform/ui/DatePicker.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class KGWRequest;

// The delivery addresses of the shopper ("com.zumaro.kgw.deliver.getAddressList"), fetched on every load.
class ZMAddressDataSource : public MultipleValueSelectorDataSource {
public:
    void loadDataSource() override;
    void addressListRequestSuccess(KGWRequest& request);
    void addressListRequestFailed(KGWRequest& request);
    // The server's message of the last failed load, shown over the chooser.
    std::optional<std::string> loadFailureText() const override { return m_addressError; }

    const std::vector<rt::Ref<ZMShippingAddress>>& addressList() const { return m_addressList; }
    // An address to mark when no id is given; not owned.
    void setSelectedAddress(const rt::Ref<ZMShippingAddress>& address) { m_selectedAddress = address; }
    const std::string& selectedAddressId() const { return m_selectedAddressId; }
    void setSelectedAddressId(std::string id) { m_selectedAddressId = std::move(id); }
    const std::optional<std::string>& addressError() const { return m_addressError; }
    // The row of the address marked as current (the last one with the id); none when absent.
    std::optional<std::size_t> markedRow() const { return m_marked; }

private:
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::optional<std::size_t> m_marked;
    rt::Ref<KGWRequest> m_request;
    std::vector<rt::Ref<ZMShippingAddress>> m_addressList;
    rt::Weak<ZMShippingAddress> m_selectedAddress;
    std::string m_selectedAddressId;
    std::optional<std::string> m_addressError;
};

// The chooser of the route "addressSelect://x?selectAddressSelector=<callback>&currentSelectedAddressId=<id>":
// the tapped address goes to the target's callback. The route's URL may come from outside, so it names
// only an address callback ("selectAddressFinished:" or "selectAddress:") that the target declares; any
// other name gives no callback. The chooser stays until the target closes it.
class ZMAddressSelectViewController : public MultipleValueSelectorController, public PluginCategory {
public:
    friend struct ui::Access;
    static constexpr const char* kScheme = "addressSelect";
    static constexpr const char* kTitle = "收货地址选择";
    static constexpr const char* kManageTitle = "收货地址管理";
    static ui::Ref<ZMAddressSelectViewController> create();

    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override;
    std::optional<std::string> plugInScheme() const override { return std::string(kScheme); }
    std::string sampleURL() const override;

    const std::shared_ptr<ZMAddressDataSource>& addressDataSource() const { return m_addressSource; }
    const std::string& selectAddressSelector() const { return m_selector; }
    const std::string& currentSelectedAddressId() const { return m_currentSelectedAddressId; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMAddressSelectViewController();

private:
    std::shared_ptr<ZMAddressDataSource> m_addressSource;
    rt::Weak<rt::Object> m_target;
    std::string m_selector;
    std::string m_currentSelectedAddressId;
};

// Ticks any number of rows; a choice of a group unticks the group's other choice; reports the ticked
// rows, in the order they were ticked, when it leaves.
class MultipleValueMultiSelectorController : public MultipleValueSelectorController {
public:
    friend struct ui::Access;
    static ui::Ref<MultipleValueMultiSelectorController> create(ui::TableViewStyle style);
    const std::vector<ui::IndexPath>& selectedRows() const { return m_selectedRows; }
    void setSelectedRows(std::vector<ui::IndexPath> rows) { m_selectedRows = std::move(rows); }
    void setFinish(std::function<void(const std::vector<ui::IndexPath>&)> finish) { m_finish = std::move(finish); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit MultipleValueMultiSelectorController(ui::TableViewStyle style) : MultipleValueSelectorController(style) {}

private:
    const ZMCreateTradeFeatureCell* featureOfRow(std::size_t row) const;
    std::vector<ui::IndexPath> m_selectedRows;
    std::function<void(const std::vector<ui::IndexPath>&)> m_finish;
    bool m_reported = false;
};

// The date and time of a date-style input: one row for a date or a time, two for both; a tapped row
// shows a wheel whose every change is written into the node.
class ZMDateSelectorController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    enum Type { DateAndTime = 0, DateOnly = 1, TimeOnly = 2 };
    // By the format of the node's first time validator; date and time for any other.
    static Type typeForInput(const ZMCreateTradeNodeTypeInput& input);
    // Opening writes now into an empty node.
    static ui::Ref<ZMDateSelectorController> initWithDateSelectorType(Type type,
                                                                     rt::Ref<ZMCreateTradeNodeTypeInput> input);

    Type type() const { return m_type; }
    const rt::Ref<ZMCreateTradeNodeTypeInput>& inputObject() const { return m_input; }
    fnd::Date selectedDate() const { return m_selectedDate; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ui::DatePicker>& dateWheel() const { return m_wheel; }
    // The wheel moved.
    void dateChanged(fnd::Date date);

    void loadView() override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ZMDateSelectorController() = default;

private:
    bool showsDate(std::size_t row) const { return m_type == DateOnly || (m_type == DateAndTime && row == 0); }
    void writeIntoNode();

    Type m_type = DateAndTime;
    rt::Ref<ZMCreateTradeNodeTypeInput> m_input;
    fnd::Date m_selectedDate;
    ui::Ref<ui::DatePicker> m_wheel;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
