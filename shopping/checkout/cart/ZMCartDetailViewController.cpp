/*
 * Shows one cart line in a table and lets the user change its quantity, step to neighbouring
 * lines, delete it or move it away. viewWillAppear fetches the cart's list model from the
 * controller at the root of the navigation stack, and the rows, the stepping and the quantity
 * update read from that model and from m_item. A quantity change goes through updateCartItemCount
 * to the update model, which reports back by selector to the start, finished and failed methods.
 * Nothing is changed locally until the finished call, and refreshDisplay then redraws the screen.
 * Delete and move are not done here: handBack passes the line to the root screen and pops to it.
 */
#include "shopping/checkout/cart/ZMCartDetailViewController.h"

#include "shopping/checkout/cart/CartLook.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"
#include "shopping/checkout/cart/ZMCartTableViewCell.h"
#include "shopping/checkout/cart/ZMCartViewController.h"

#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/tabs/NamedScreens.h"

#include "core/KGWRequest.h"
#include "core/ZMUserTrack.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

namespace zm {

namespace {

constexpr fnd::Logger kEditorLog{"cart.editor"};
// Seconds the overlay stays up after its text changes to the result, so that the user can read it.
constexpr double kEditorOverlayAutoHide = 0.3;
// Each row layout has its own reuse identifier, because the builders add different subviews on
// creation and must not get back a cell made for another layout.
constexpr const char* kEditorLineCell = "CartDetailLineCell";
constexpr const char* kEditorSkuCell = "CartDetailSkuCell";
constexpr const char* kEditorQuantityCell = "CartDetailQuantityCell";
constexpr const char* kEditorAfterSaleCell = "CartDetailAfterSaleCell";
constexpr int kAfterSaleCaptionTag = 501;

// An empty string passes, since all_of is true on an empty range.
// textFieldShouldChangeCharactersInRangeReplacementString relies on this: deleting a character
// arrives as an empty replacement and has to be allowed.
bool isAllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The screen holds the same line object as the caller, not a copy. updateCartItemCount depends on
// that, as it looks the line up in the cart's groups by object.
rt::Ref<ZMCartDetailViewController> ZMCartDetailViewController::initWithCartItem(rt::Ref<ZMCartBagListItem> line) {
    auto screen = ui::makeRef<ZMCartDetailViewController>();
    screen->m_item = std::move(line);
    return screen;
}

ZMCartDetailViewController::~ZMCartDetailViewController() {
    // The model exists only after the first quantity change. Clearing its delegate stops it from
    // reporting a request's outcome to a screen that is gone.
    if (m_updateModel)
        m_updateModel->setActionDelegate(nullptr);
}

void ZMCartDetailViewController::describeClass(rt::ClassDescription<ZMCartDetailViewController>& d) {
    // These names must match the selector strings given to the update model in
    // updateCartItemCount. Rename one only together with the other, or the callback will not be
    // found.
    d.method("updateCartItemStart:", &ZMCartDetailViewController::updateCartItemStart)
        .method("updateCartItemFinished:", &ZMCartDetailViewController::updateCartItemFinished)
        .method("updateCartItemFailed:", &ZMCartDetailViewController::updateCartItemFailed);
}

// --- building ---

void ZMCartDetailViewController::viewDidLoad() {
    setTitle("宝贝详情");
    view()->setBackgroundColor(gfx::Color::gray());
    // Just one of the two segment controls is created, and the other pointer stays null. Code that
    // touches them therefore tests each pointer separately.
    if (fnd::Device::current().compareSystemVersion("5.0") >= 0) {
        m_segmentControl = ZMSegmentControl::create(2, {40, 30}, cartlook::picture("bar_button_seperator.png"), 0,
                                                    selfAs<ZMSegmentControlDelegate>(this));
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_segmentControl));
    } else {
        m_systemSegmentControl = ui::SegmentedControl::create({}, {0, 0, 80, 30});
        m_systemSegmentControl->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
        m_systemSegmentControl->insertSegmentWithImage(cartlook::picture("cart_detail_previous"), 0);
        m_systemSegmentControl->insertSegmentWithImage(cartlook::picture("cart_detail_next"), 1);
        // The control belongs to this screen, so a strong reference in its action would form a
        // cycle and keep both alive. The lock also turns a late event into a no-op.
        rt::Weak<ZMCartDetailViewController> weak = std::static_pointer_cast<ZMCartDetailViewController>(shared_from_this());
        m_systemSegmentControl->addAction([weak](ui::Control& control) {
            auto self = weak.lock();
            auto* segments = dynamic_cast<ui::SegmentedControl*>(&control);
            if (self && segments)
                self->listTypeChanged(segments->selectedSegmentIndex());
        }, ui::ControlEventValueChanged);
        navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_systemSegmentControl));
    }

    const gfx::Rect bounds = view()->bounds();
    m_tableView = ui::TableView::create({0, 0, bounds.width(), bounds.height() - 49 - 44});
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_tableView->setBackgroundColor(cartlook::rowBackground());
    m_tableView->setSeparatorColor(cartlook::line238());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setTableFooterView(buildFooter());
    view()->addSubview(m_tableView);
}

// Drops the views only; m_item and the two models stay, so the screen can be built again for the
// same line. The quantity field and after-sale labels must go along with the table, because they
// sit inside its cells and are created again on demand.
void ZMCartDetailViewController::viewDidUnload() {
    m_tableView.reset();
    m_numField.reset();
    m_loadingView.reset();
    m_afterSaleLabels.clear();
    m_segmentControl.reset();
    m_systemSegmentControl.reset();
}

// Builds a footer button from a custom caption and an optional icon; an empty image name means no
// icon. It uses shared_from_this, so it can run only once the screen is owned by a reference, not
// from the constructor.
ui::Ref<ui::Button> ZMCartDetailViewController::actionButtonWithTitle(const std::string& title, const std::string& image,
                                                                      int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 135, 35});
    button->setBackgroundImage(cartlook::picture("cart_detail_btnbg"));
    auto caption = cartlook::label(button->bounds(), gfx::Font::boldSystemFont(14), cartlook::greyText(),
                                   ui::TextAlignment::Center);
    caption->setText(title);
    // The caption covers the whole button, so it must not take touches itself, or taps would not
    // reach the button. The same holds for the icon below.
    caption->setUserInteractionEnabled(false);
    button->addSubview(caption);
    if (!image.empty()) {
        auto icon = ui::ImageView::createWithImage(cartlook::picture(image));
        icon->setFrame({12, 8, 20, 20});
        icon->setUserInteractionEnabled(false);
        button->addSubview(icon);
    }
    // The tag is the only thing that tells actionButtonClicked which button was tapped, as all of
    // them share one action.
    button->setTag(tag);
    rt::Weak<ZMCartDetailViewController> weak = std::static_pointer_cast<ZMCartDetailViewController>(shared_from_this());
    button->addAction([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->actionButtonClicked(sender);
    }, ui::ControlEventTouchUpInside);
    return button;
}

ui::Ref<ui::View> ZMCartDetailViewController::buildFooter() {
    auto footer = ui::View::create({0, 0, 320, 140});
    footer->setBackgroundColor(gfx::Color::clear());
    // Two columns of 135-wide buttons on a 320-wide footer: the left one spans 17 to 152 and the
    // right one 168 to 303, which leaves 17 at either edge and 16 between.
    const struct {
        const char* title;
        const char* icon;
        int tag;
        gfx::Point origin;
    } buttons[] = {{"减少数量", "cart_detail_decrease", kDecreaseTag, {17, 20}},
                   {"增加数量", "cart_detail_increase", kIncreaseTag, {168, 20}},
                   {"删除宝贝", "", kDeleteTag, {17, 70}},
                   {"移到收藏夹", "", kMoveTag, {168, 70}}};
    for (const auto& entry : buttons) {
        auto button = actionButtonWithTitle(entry.title, entry.icon, entry.tag);
        button->setFrame({entry.origin.x, entry.origin.y, 135, 35});
        footer->addSubview(button);
    }
    return footer;
}

// Supplies the buttons for the custom segment control: index 0 is previous, any other index is
// next. The picture is the same in each state set here, so only the background shows a press.
ui::Ref<ui::Button> ZMCartDetailViewController::buttonFor(ZMSegmentControl&, std::size_t index) {
    const bool previous = index == 0;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 40, 30});
    const auto picture = cartlook::picture(previous ? "cart_detail_previous.png" : "cart_detail_next.png");
    for (const unsigned state : {unsigned(ui::ControlStateNormal), unsigned(ui::ControlStateHighlighted),
                                 unsigned(ui::ControlStateSelected)})
        button->setImage(picture, state);
    const auto selected = cartlook::picture(previous ? "left_icon_bar_button_selected.png" : "right_icon_bar_button_selected.png");
    button->setBackgroundImage(cartlook::picture(previous ? "left_icon_bar_button.png" : "right_icon_bar_button.png"));
    button->setBackgroundImage(selected, ui::ControlStateHighlighted);
    button->setBackgroundImage(selected, ui::ControlStateSelected);
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void ZMCartDetailViewController::touchUpInsideSegmentIndex(std::size_t index) { listTypeChanged(static_cast<int>(index)); }

// --- showing ---

rt::Ref<rt::Object> ZMCartDetailViewController::cartScreen() const {
    // Returns null when there is no navigation stack or its root is another kind of screen.
    // Callers have to test the result.
    auto* navigation = navigationController();
    if (!navigation || navigation->viewControllers().empty())
        return nullptr;
    return std::dynamic_pointer_cast<ZMCartViewController>(navigation->viewControllers().front());
}

void ZMCartDetailViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Runs at each appearance, so a list model replaced in the meantime is picked up before
    // refreshDisplay uses it. If the root is not the cart screen, the model held so far is kept.
    if (auto cart = std::dynamic_pointer_cast<ZMCartViewController>(cartScreen()))
        m_cartModel = cart->cartModel();
    refreshDisplay();
}

// Returns an empty vector when the model or its list is absent, so callers can loop without
// checks. The vector is the caller's own, but its elements refer to the cart's shared group
// objects.
std::vector<rt::Ref<ZMCartBagValidGroupItem>> ZMCartDetailViewController::validGroups() const {
    if (!m_cartModel || !m_cartModel->cartBagList())
        return {};
    return m_cartModel->cartBagList()->validGroupList();
}

std::uint32_t ZMCartDetailViewController::currentQuantity() const { return m_item ? m_item->quantity() : 0; }

std::size_t ZMCartDetailViewController::skuRowCount() const {
    const auto* display = m_item ? m_item->itemDisplayPart().get() : nullptr;
    return display ? display->skuDictionary().size() : 0;
}

// Brings the field, the step buttons and the table in line with m_item. It overwrites whatever is
// typed in the field, so call it only after the item has been updated.
void ZMCartDetailViewController::refreshDisplay() {
    if (m_numField)
        m_numField->setText(std::to_string(currentQuantity()));
    const auto groups = validGroups();
    const std::string cartId = m_item ? m_item->cartId() : std::string();
    // Stepping is switched off only at the two ends of the cart. With groups [A, B] and [C],
    // previous is off on A, next is off on C, and both are on for B. Lines are compared by cart
    // id, and without groups both stay on.
    bool previous = true, next = true;
    if (!groups.empty()) {
        const auto& first = groups.front()->ItemList();
        const auto& last = groups.back()->ItemList();
        previous = first.empty() || first.front()->cartId() != cartId;
        next = last.empty() || last.back()->cartId() != cartId;
    }
    if (m_segmentControl) {
        const auto& buttons = m_segmentControl->buttons();
        if (buttons.size() == 2) {
            buttons[0]->setEnabled(previous);
            buttons[1]->setEnabled(next);
        }
    }
    if (m_systemSegmentControl) {
        m_systemSegmentControl->setEnabledForSegmentAtIndex(previous, 0);
        m_systemSegmentControl->setEnabledForSegmentAtIndex(next, 1);
    }
    if (m_tableView)
        m_tableView->reloadData();
}

// Finds the shown line by cart id, then takes its neighbour, crossing into the next or previous
// group at a group's edge. With groups [A, B] and [C], next on B has no line after it in group 0,
// so it takes the front of group 1, which is C. If no neighbour is found, m_item stays as it is.
void ZMCartDetailViewController::listTypeChanged(int segment) {
    const auto groups = validGroups();
    const std::string cartId = m_item ? m_item->cartId() : std::string();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto& lines = groups[g]->ItemList();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i]->cartId() != cartId)
                continue;
            rt::Ref<ZMCartBagListItem> target;
            if (segment == 1) {
                const auto& following = groups[(g + 1) % groups.size()]->ItemList();
                target = i + 1 < lines.size() ? lines[i + 1] : (following.empty() ? nullptr : following.front());
            } else if (segment == 0) {
                // Adding the size before subtracting 1 keeps the unsigned index from wrapping
                // below zero: for g = 0 and two groups, (0 + 2 - 1) % 2 gives 1, the last group.
                const auto& preceding = groups[(g + groups.size() - 1) % groups.size()]->ItemList();
                target = i > 0 ? lines[i - 1] : (preceding.empty() ? nullptr : preceding.back());
            }
            if (target)
                m_item = target;
            // Ends the outer loop as well, since break leaves only the inner one. Without it the
            // search would go on with the new m_item already set.
            g = groups.size();
            break;
        }
    }
    // Each tap acts as a momentary button.
    if (m_segmentControl)
        m_segmentControl->setSelectedSegmentIndex(-1);
    if (m_systemSegmentControl)
        m_systemSegmentControl->setSelectedSegmentIndex(-1);
    refreshDisplay();
}

// --- table ---

std::size_t ZMCartDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // Row order is the line, then k property rows, the quantity and, if there are any, the
    // after-sale add-ons. With k = 2 and add-ons that makes 5 rows: 0 is the line, 1 and 2 the
    // properties, 3 the quantity, 4 the add-ons. The height and cell methods rely on the same
    // order.
    const auto& addition = m_item ? m_item->additionalDisplayPart() : nullptr;
    return 2 + skuRowCount() + (addition && addition->hasAfterSale() ? 1 : 0);
}

std::optional<double> ZMCartDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath& path) {
    const std::size_t k = skuRowCount();
    if (path.row == 0)
        return 70.0;
    if (path.row <= k + 1)
        return 40.0;
    // Only the after-sale row gets this far, and it exists only when the additional part is
    // present, so the pointers are not tested again. Two entries give 20 + 2 * 20 = 60.
    const auto entries = m_item->additionalDisplayPart()->afterSalesArray();
    return 20.0 + 20.0 * static_cast<double>(entries ? entries->size() : 0);
}

ui::Ref<ui::TableViewCell> ZMCartDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
    const std::size_t k = skuRowCount();
    if (path.row == 0) {
        auto cell = std::dynamic_pointer_cast<ZMCartTableViewCell>(table.dequeueReusableCellWithIdentifier(kEditorLineCell));
        if (!cell)
            cell = ZMCartTableViewCell::create(ui::TableViewCellStyle::Default, kEditorLineCell);
        cell->setShowAfterSale(false);
        cell->setCartItem(m_item);
        return cell;
    }
    if (path.row <= k) {
        auto cell = table.dequeueReusableCellWithIdentifier(kEditorSkuCell);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kEditorSkuCell);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->textLabel()->setFont(gfx::Font::systemFont(14));
            cell->textLabel()->setTextColor(cartlook::greyText());
            cell->detailTextLabel()->setFont(gfx::Font::systemFont(14));
            cell->detailTextLabel()->setTextColor(cartlook::darkText());
        }
        // Held in a local so that the name and value bound below stay valid while the labels are
        // filled. Property rows start at 1, so row 1 shows the first entry.
        const fnd::Dictionary sku = m_item->itemDisplayPart()->skuDictionary();
        const auto& [name, value] = *std::next(sku.begin(), static_cast<std::ptrdiff_t>(path.row - 1));
        cell->textLabel()->setText(fnd::stringWithFormat("%@:", name));
        cell->detailTextLabel()->setText(value.stringValue());
        return cell;
    }
    if (path.row == k + 1)
        return quantityCell(table);
    return afterSaleCell(table);
}

ui::Ref<ui::TableViewCell> ZMCartDetailViewController::quantityCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kEditorQuantityCell);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kEditorQuantityCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->textLabel()->setText("数量:");
        cell->textLabel()->setFont(gfx::Font::systemFont(16));
        cell->textLabel()->setTextColor(cartlook::greyText());
        // Added only when the cell is created; doing it on reuse would stack another label on each
        // reload.
        auto unit = cartlook::label({280, 12, 30, 20}, gfx::Font::systemFont(16), cartlook::darkText(),
                                    ui::TextAlignment::Right);
        unit->setText("件");
        cell->contentView()->addSubview(unit);
    }
    // One field serves the whole screen, kept outside the cell so that refreshDisplay and
    // endTyping can reach it. If the table hands out a different cell, the field is moved into it
    // below.
    if (!m_numField) {
        m_numField = ui::TextField::create({230, 5, 50, 30});
        m_numField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        m_numField->setTextAlignment(ui::TextAlignment::Center);
        m_numField->setBackgroundColor(gfx::Color::whiteColor());
        m_numField->layer().borderWidth = 1;
        m_numField->layer().borderColor = gfx::Color::white(204 / 255.0);
        m_numField->layer().cornerRadius = 3;
        m_numField->setReturnKeyType(ui::ReturnKeyType::Done);
        m_numField->setTextColor(cartlook::darkText());
        m_numField->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    }
    if (m_numField->superview() != cell->contentView())
        cell->contentView()->addSubview(m_numField);
    m_numField->setText(std::to_string(currentQuantity()));
    return cell;
}

ui::Ref<ui::TableViewCell> ZMCartDetailViewController::afterSaleCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier(kEditorAfterSaleCell);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kEditorAfterSaleCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto caption = cartlook::label({10, 10, 80, 20}, gfx::Font::systemFont(14), cartlook::greyText());
        caption->setText("售后服务:");
        caption->setTag(kAfterSaleCaptionTag);
        cell->contentView()->addSubview(caption);
    }
    // A missing list is treated as empty, so the row then shows its caption alone.
    const auto entries = m_item->additionalDisplayPart()->afterSalesArray().value_or(
        std::vector<std::vector<std::string>>{});
    const double width = cell->contentView()->bounds().width() - 110;
    std::size_t shown = 0;
    for (const auto& entry : entries) {
        // Both strings of an entry are read below, so shorter ones are skipped. Positions follow
        // the count of shown entries, not the loop index, so a skipped entry leaves no gap.
        if (entry.size() < 2)
            continue;
        if (shown == m_afterSaleLabels.size())
            m_afterSaleLabels.push_back(cartlook::label({}, gfx::Font::boldSystemFont(14), cartlook::darkText(),
                                                        ui::TextAlignment::Right));
        // Taken after the push_back above, which may move the vector's storage and would leave an
        // earlier reference dangling.
        const auto& label = m_afterSaleLabels[shown];
        label->setFrame({100, 10 + 20.0 * static_cast<double>(shown), width, 20});
        // Joins the first string, the yuan sign and the second: {"X", "30"} becomes "X¥30".
        label->setText(fnd::stringWithFormat("%@%@%@", entry[0], "¥", entry[1]));
        label->setHidden(false);
        if (label->superview() != cell->contentView())
            cell->contentView()->addSubview(label);
        ++shown;
    }
    // Labels are kept from line to line, so after stepping from a line with three add-ons to one
    // with a single add-on, the other two must be blanked and hidden.
    for (std::size_t i = shown; i < m_afterSaleLabels.size(); ++i) {
        m_afterSaleLabels[i]->setText({});
        m_afterSaleLabels[i]->setHidden(true);
    }
    return cell;
}

void ZMCartDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    // Only the line row opens the item page, and only when the hidden part that carries the item
    // id is present.
    if (path.row != 0 || !m_item || !m_item->itemHiddenPart())
        return;
    auto page = makeNamedController("ItemDetailViewController", "initWithNumIid:",
                                    {fnd::Value(fnd::prefixInteger(m_item->itemHiddenPart()->itemId()))});
    if (page && navigationController())
        navigationController()->pushViewController(page, true);
    else
        kEditorLog.warning("no item page is registered; the line opens nothing");
}

// --- changing ---

void ZMCartDetailViewController::actionButtonClicked(ui::Control& sender) {
    switch (sender.tag()) {
    case kDecreaseTag:
        // Keeps the stepper from going below 1; removing the line is left to the delete button.
        // The upper limit is checked in updateCartItemCount.
        if (currentQuantity() >= 2)
            decreaseAuctionQuatity();
        break;
    case kIncreaseTag:
        increaseAuctionQuatity();
        break;
    case kDeleteTag: {
        // Nothing is deleted yet. The answer arrives in alertViewDidDismissWithButtonIndex, which
        // recognises this alert by its tag.
        auto alert = ui::AlertView::create("提示", "确认删除宝贝？", selfAs<ui::AlertViewDelegate>(this), "取消", {"确认"});
        alert->setTag(kDeleteAlertTag);
        alert->show();
        break;
    }
    case kMoveTag:
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_CartEditPage_Button-MoveToFavorite");
        moveItemToFavouritelist();
        break;
    default:
        break;
    }
    sender.setAlpha(1);
}

// Widened to 64 bits before the arithmetic, so adding to the largest 32-bit quantity cannot wrap
// to 0, and 0 - 1 becomes -1, which is then rejected, rather than a huge number.
void ZMCartDetailViewController::increaseAuctionQuatity() { updateCartItemCount(std::int64_t(currentQuantity()) + 1); }

void ZMCartDetailViewController::decreaseAuctionQuatity() { updateCartItemCount(std::int64_t(currentQuantity()) - 1); }

// Common path for typed and stepped quantities. With a maximum of 5 and a current quantity of 3,
// asking for 6 shows the stock alert, 5 is sent, and 3 or 0 is dropped silently.
void ZMCartDetailViewController::updateCartItemCount(std::int64_t count) {
    if (!m_item)
        return;
    const auto& hidden = m_item->itemHiddenPart();
    // Capped at the 32-bit maximum because the count is cast to that type when sent. Without a
    // hidden part the limit is 0, so any positive count ends in the stock alert.
    const std::int64_t most =
        std::min<std::int64_t>(hidden ? fnd::prefixInteger(hidden->maxQuantity()) : 0, UINT32_MAX);
    if (count > most) {
        showAlert("库存不足", "确认");
        return;
    }
    if (count < 1 || count == std::int64_t(currentQuantity()))
        return;
    // Created on the first change and reused afterwards, so the delegate and selectors are set
    // once.
    if (!m_updateModel) {
        m_updateModel = ZMCartBagUpdateModel::create();
        m_updateModel->setActionDelegate(self());
        m_updateModel->setActionStartSelector("updateCartItemStart:");
        m_updateModel->setActionFinishedSelector("updateCartItemFinished:");
        m_updateModel->setActionFailedSelector("updateCartItemFailed:");
    }
    rt::Ref<ZMCartBagValidGroupItem> holder;
    for (const auto& group : validGroups()) {
        const auto& lines = group->ItemList();
        // Compares references, not cart ids: the line must be the very object in the cart's list.
        // If no group holds it, no request is sent.
        if (std::find(lines.begin(), lines.end(), m_item) != lines.end()) {
            holder = group;
            break;
        }
    }
    if (!holder)
        return;
    m_updateModel->updateCartItemWithCartId(m_item->cartId(), static_cast<std::uint32_t>(count), *holder);
}

void ZMCartDetailViewController::updateCartItemStart(const rt::Ref<KGWRequest>&) {
    // The overlay is made once and shown again for later requests, so its text has to be reset
    // here from the previous result.
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->frame());
        m_loadingView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    if (const auto& label = m_loadingView->textLabel())
        label->setText("正在发送");
    view()->addSubview(m_loadingView);
}

void ZMCartDetailViewController::updateCartItemFinished(const rt::Ref<KGWRequest>& request) {
    if (m_loadingView && m_loadingView->textLabel())
        m_loadingView->textLabel()->setText("更新成功");
    // The cart's list and the line's own display part are both updated before refreshDisplay at
    // the end, so the redraw does not precede the new values.
    if (m_cartModel && m_cartModel->cartBagList())
        m_cartModel->cartBagList()->updateCartBagListWithUpdateInfo(m_updateModel->updateInfo());
    if (request && m_item && m_item->itemDisplayPart())
        if (const fnd::Value* quantity = request->data().find("quantity"))
            m_item->itemDisplayPart()->setQuantity(quantity->stringValue());
    // The delayed task holds the overlay weakly, so it does not prolong its life if the screen is
    // unloaded or closed within the delay.
    ui::Weak<ui::View> overlay = m_loadingView;
    fnd::MainLoop::main().postAfter(kEditorOverlayAutoHide, [overlay] {
        if (auto shown = overlay.lock())
            shown->removeFromSuperview();
    });
    refreshDisplay();
}

void ZMCartDetailViewController::updateCartItemFailed(const rt::Ref<KGWRequest>&) {
    if (m_loadingView && m_loadingView->textLabel())
        m_loadingView->textLabel()->setText("更新数量失败");
    ui::Weak<ui::View> overlay = m_loadingView;
    fnd::MainLoop::main().postAfter(kEditorOverlayAutoHide, [overlay] {
        if (auto shown = overlay.lock())
            shown->removeFromSuperview();
    });
    // The cart data was not touched, so this puts the unchanged quantity back in the field and
    // rows.
    refreshDisplay();
}

void ZMCartDetailViewController::handBack(const char* selector) {
    // The root screen is given the line before the pop, so it already knows what to do when it
    // reappears. The pop takes place even if the root is not the cart screen.
    if (auto cart = cartScreen())
        (void)cart->performSelector(selector, fnd::Value::object(m_item));
    if (auto* navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

void ZMCartDetailViewController::moveItemToFavouritelist() { handBack("moveItemAfterAppear:"); }

void ZMCartDetailViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
    // Any button but cancel confirms. The tag check keeps other alerts from triggering a deletion.
    if (alert.tag() == kDeleteAlertTag && index != alert.cancelButtonIndex())
        handBack("deleteItemAfterAppear:");
}

void ZMCartDetailViewController::showAlert(const std::string& message, const std::string& button) {
    // Passes no delegate, so closing this message does not call back into the screen.
    ui::AlertView::create("提示", message, {}, button)->show();
}

// --- typing ---

std::optional<bool> ZMCartDetailViewController::textFieldShouldChangeCharactersInRangeReplacementString(
    ui::TextField&, ui::TextRange, const std::string& text) {
    // Checks only the inserted text, not the whole field. Range checks wait until the user presses
    // return.
    if (isAllDigits(text))
        return true;
    showAlert("请输入数字", "确定");
    return false;
}

void ZMCartDetailViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // A null target view means window coordinates, so the comparison holds however far the table
    // is scrolled. A lower edge at 300 gives a top inset of -(300 - 222) = -78, which moves the
    // content up by 78; an edge at 222 or above leaves it in place.
    const gfx::Rect inWindow = field.convertRectToView(field.bounds(), nullptr);
    const double lower = inWindow.maxY();
    const double top = lower > kKeyboardTop ? -(lower - kKeyboardTop) : 0;
    ui::Animation::animateWithDuration(0.25, [table = m_tableView, top] { table->setContentInset({top, 0, 100, 0}); });
}

// Leaves editing and discards typed text by restoring the item's quantity. A number just submitted
// also shows the old value until the finished callback refreshes it.
void ZMCartDetailViewController::endTyping() {
    if (!m_numField)
        return;
    m_numField->setText(std::to_string(currentQuantity()));
    (void)m_numField->resignFirstResponder();
    ui::Animation::animateWithDuration(0.25, [table = m_tableView] {
        // The table is null after viewDidUnload, and the block may hold that null.
        if (table)
            table->setContentInset({});
    });
}

std::optional<bool> ZMCartDetailViewController::textFieldShouldReturn(ui::TextField& field) {
    // Copied first, because endTyping below overwrites the field. Empty text just ends the
    // editing, while "0" brings up the alert and sends nothing.
    const std::string text = field.text();
    if (!text.empty()) {
        const std::int64_t value = fnd::prefixInteger(text);
        if (value < 1)
            showAlert("请输入大于0的整数", "确认");
        else
            updateCartItemCount(value);
    }
    endTyping();
    return true;
}

// Scrolling counts as giving up the edit: the typed number is not sent.
void ZMCartDetailViewController::scrollViewWillBeginDragging(ui::ScrollView&) { endTyping(); }

}  // namespace zm
