/*
 * Shows the form in which the winner of a gift enters a delivery address and sends it with the
 * gift's token. On each appearance it asks for the stored address while the form is locked; the
 * reply fills an address entity, from which the table rows take their text, and unlocks the form.
 * Typed text flows back into that entity when a field ends editing, on return or on scrolling, so
 * rows without a cell still have a value. Submitting checks the four texts, sends them and waits
 * for a second reply, and the alerts decide where navigation goes next.
 */
#include "ar/game/forms/FVDeliverViewController.h"

#include "ar/game/data/FVDALHelper.h"
#include "ar/game/data/FVReplyNotifications.h"
#include "ar/game/data/FVReplyRecords.h"
#include "ar/game/data/ZMFluvaneHelper.h"
#include "ar/game/views/FVGameViews.h"

#include "core/PlugInManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <array>

namespace zm::ar {
namespace {

constexpr fnd::Logger kDeliverLog{"ar.game.deliver"};
// The two selector names must match the ones registered in describeClass, since the login screen
// calls back by name.
constexpr const char* kLoginRoute = "login://xxx?loginSuccessSelector=loginSuccess:&loginCancelSelector=loginFailed:";
constexpr const char* kLoginControllerClass = "LoginWindowController";

// Describes one line of the form; key is the name under which the text is sent.
struct Row {
    const char* label;
    const char* placeholder;
    ui::KeyboardType keyboard;
    const char* key;
};
// The position in this table is the row index, the text field's tag and the RowTag value at once.
// Reordering it means changing the enum as well.
constexpr std::array<Row, 4> kRows = {{
    {"姓名:", "请填写联系人姓名", ui::KeyboardType::Default, "fullName"},
    {"手机号码:", "请填写联系人手机号码", ui::KeyboardType::PhonePad, "mobile"},
    {"邮政编码:", "请填写邮政编码", ui::KeyboardType::NumberPad, "postCode"},
    {"详细地址:", "请填写详细收货地址", ui::KeyboardType::Default, "address"},
}};
enum RowTag : int { kRowName = 0, kRowMobile = 1, kRowPostCode = 2, kRowAddress = 3 };

// Reads the entity field for a row; an unknown row gives an empty string. Its counterpart below
// ignores an unknown row, so the two must cover the same tags.
std::string entityValue(const FVDeliverAddressEntity& entity, int row) {
    switch (row) {
    case kRowName: return entity.fullName();
    case kRowMobile: return entity.mobile();
    case kRowPostCode: return entity.postCode();
    case kRowAddress: return entity.address();
    default: return {};
    }
}

void setEntityValue(FVDeliverAddressEntity& entity, int row, std::string value) {
    switch (row) {
    case kRowName: entity.setFullName(std::move(value)); break;
    case kRowMobile: entity.setMobile(std::move(value)); break;
    case kRowPostCode: entity.setPostCode(std::move(value)); break;
    case kRowAddress: entity.setAddress(std::move(value)); break;
    default: break;
    }
}

gfx::ImageRef buttonFace(const char* name) {
    // A picture that cannot be found gives null, and the button then gets no background image.
    auto picture = fvPicture(name);
    return picture ? picture->resizableImage({0, 9, 0, 9}) : nullptr;
}

}  // namespace

// --- a row ---

FVDeliverAddressCell::FVDeliverAddressCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

ui::Ref<FVDeliverAddressCell> FVDeliverAddressCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<FVDeliverAddressCell>(std::move(reuseIdentifier));
    cell->setUp();
    // The frame is set before layOut, which measures the content view once and does not run again
    // when the size changes.
    cell->setFrame({0, 0, 302, 44});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->layOut();
    return cell;
}

void FVDeliverAddressCell::layOut() {
    // With a content width of 302 the label is 60.5 wide and ends at 68.5. The field starts at
    // 76.5, is 206.5 wide and ends at 283, leaving 19 points free on the right.
    const double cw = contentView()->bounds().width();
    const double ch = contentView()->bounds().height();
    m_title = ui::Label::create({8, 0, cw / 4 - 15, ch});
    m_title->setFont(gfx::Font::systemFont(14));
    m_title->setTextColor(gfx::Color::black());
    m_title->setTextAlignment(gfx::TextAlignment::Right);
    m_title->setBackgroundColor(gfx::Color::clear());
    m_title->setNumberOfLines(1);
    m_title->setShadowColor(gfx::Color::lightGray());
    m_title->setShadowOffset({0, 1});
    m_txt = ui::TextField::create({cw / 4 + 1, 0, 3 * cw / 4 - 20, ch});
    m_txt->setBorderStyle(ui::TextBorderStyle::None);
    m_txt->setTextColor(gfx::Color::rgb255(53, 78, 134));
    m_txt->setFont(gfx::Font::systemFont(14));
    m_txt->setTextAlignment(gfx::TextAlignment::Left);
    m_txt->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_txt->setRightViewMode(ui::TextFieldViewMode::UnlessEditing);
    m_txt->setClearsOnBeginEditing(false);
    m_txt->setReturnKeyType(ui::ReturnKeyType::Done);
    contentView()->addSubview(m_title);
    contentView()->addSubview(m_txt);
}

// --- the form ---

ui::Ref<FVDeliverViewController> FVDeliverViewController::initWithEncryptTokenPromotionIdAndButterflyId(
    const std::string& encryptToken, const std::string& promotionId, std::uint32_t butterflyId) {
    // Without a token or a promotion the gift cannot be claimed, so no form is made. Callers must
    // be ready for null.
    if (encryptToken.empty() || promotionId.empty()) {
        kDeliverLog.warning("gift form refused: %s", encryptToken.empty() ? "no reward token" : "no promotion");
        return nullptr;
    }
    return ui::makeRef<FVDeliverViewController>(encryptToken, promotionId, butterflyId);
}

FVDeliverViewController::FVDeliverViewController(std::string encryptToken, std::string promotionId,
                                                 std::uint32_t butterflyId)
    : m_encryptToken(std::move(encryptToken)), m_promotionId(std::move(promotionId)), m_butterflyId(butterflyId) {}

FVDeliverViewController::~FVDeliverViewController() {
    // Takes back whatever subscriptions are still open, for instance when the form goes away while
    // a submission is unanswered.
    for (const auto& [name, handle] : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
}

void FVDeliverViewController::describeClass(rt::ClassDescription<FVDeliverViewController>& d) {
    // Makes the two callbacks reachable by the names used in the login route.
    d.method("loginSuccess:", &FVDeliverViewController::loginSuccess);
    d.method("loginFailed:", &FVDeliverViewController::loginFailed);
}

bool FVDeliverViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

void FVDeliverViewController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setBackgroundColor(gfx::Color::white(249.0 / 255));
    root->setClipsToBounds(true);
    m_deliverTableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Grouped);
    m_deliverTableView->setBackgroundColor(gfx::Color::clear());
    m_deliverTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLineEtched);
    m_deliverTableView->setShowsHorizontalScrollIndicator(false);
    m_deliverTableView->setShowsVerticalScrollIndicator(false);
    // The table gets weak references to the form. Strong ones would make a cycle, since the form
    // holds the table.
    const auto me = std::static_pointer_cast<FVDeliverViewController>(self());
    m_deliverTableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    m_deliverTableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    root->addSubview(m_deliverTableView);

    m_btnSubmit = ui::Button::create({0, 0, 270, 46});
    const gfx::Color red = gfx::Color::rgba(0.82, 0.17, 0);
    // Title and colours are set for both states, so the button differs only in its background
    // picture while pressed.
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted}) {
        m_btnSubmit->setTitle("提交地址", state);
        m_btnSubmit->setTitleColor(red, state);
        m_btnSubmit->setTitleShadowColor(gfx::Color::whiteColor(), state);
    }
    m_btnSubmit->titleLabel()->setFont(gfx::Font::systemFont(18));
    m_btnSubmit->titleLabel()->setShadowOffset({0, -1});
    m_btnSubmit->setBackgroundImage(buttonFace("fv_btnlotterydetailbg.png"), ui::ControlStateNormal);
    m_btnSubmit->setBackgroundImage(buttonFace("fv_btnlotterydetailbg2.png"), ui::ControlStateHighlighted);
    m_btnSubmit->setBackgroundColor(gfx::Color::clear());
    m_btnSubmit->addTarget(me, &FVDeliverViewController::btnDeliverSubmitTouchUpInside, ui::ControlEventTouchUpInside);
    root->addSubview(m_btnSubmit);
    root->bringSubviewToFront(m_btnSubmit);
    // The view is handed over last, when the table and the button are already in it.
    setView(root);
}

void FVDeliverViewController::viewDidLoad() {
    setTitle("提交地址");
    navigationItem()->setHidesBackButton(false);
    m_bezel = FVBezelView::initWithTitle(std::string(kFVLoadingAddressTitle));
    // Stays locked until the address reply arrives, so nothing is typed that the reply would then
    // overwrite.
    setLocked(true);
}

void FVDeliverViewController::viewWillAppear(bool) { placeSubmitButton(); }

// The button's bottom edge 6 points above the root view's, whatever size the navigation gave the view.
void FVDeliverViewController::placeSubmitButton() {
    // The centre is half the button's height plus 6 above the bottom. In a view 460 high, a 46
    // point button has its centre at 431 and its lower edge at 454.
    const gfx::Rect b = view()->bounds();
    m_btnSubmit->setCenter({b.width() / 2, b.height() - m_btnSubmit->bounds().height() / 2 - 6});
}

void FVDeliverViewController::viewDidLayoutSubviews() {
    // A lifted position must not be recorded as the resting one, or the view would later come back
    // to the wrong height. Hence the check below.
    placeSubmitButton();
    if (!isLifted())
        m_restY = view()->center().y;
}

void FVDeliverViewController::viewDidAppear(bool) {
    placeSubmitButton();
    // The resting height is what the lift for the address row is measured from and what the view
    // returns to.
    m_restY = view()->center().y;
    m_bezel->setCenter(view()->center());
    m_bezel->showsInView(view());
    if (!m_fluvaneHelper)
        m_fluvaneHelper = ZMFluvaneHelper::create();
    // Runs on every appearance, which is how the form picks up the address after the login screen
    // closes.
    loadAddressList();
}

void FVDeliverViewController::loadAddressList() {
    // Status 0 is taken as no network. The form stays locked here, and answering the alert leads
    // back to the root screen.
    if (m_fluvaneHelper->networkStatus() == 0) {
        showAlert("亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧", kFVDeliverAlertNoNetwork, true);
        return;
    }
    // Subscribes before sending, so the reply cannot arrive unheard.
    observe(kFVApiAddressList, &FVDeliverViewController::deliverAddressPackReady);
    m_fluvaneHelper->dalHelper()->requestAddressList();
}

void FVDeliverViewController::viewDidDisappear(bool) {
    // A list that answers after the form has left is not shown (its login alert least of all); the form asks
    // again when it is back.
    stopObserving(kFVApiAddressList);
    view()->layer().removeAllAnimations();
    // The field is held weakly and may be gone already, so it is locked before use.
    if (auto field = m_currentActiveTxtFieldRef.lock())
        field->resignFirstResponder();
    m_currentActiveTxtFieldRef.reset();
}

void FVDeliverViewController::observe(const std::string& name,
                                      void (FVDeliverViewController::*handler)(const fnd::Notification&)) {
    // At most one subscription per name is kept. Without this step a second visit would overwrite
    // the handle, and the old handler could no longer be removed and would run as well.
    stopObserving(name);
    // The handler keeps a weak reference, so a pending request does not hold the form alive and a
    // late reply after its end does nothing.
    const std::weak_ptr<FVDeliverViewController> weak = std::static_pointer_cast<FVDeliverViewController>(self());
    m_observers[name] = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, name, nullptr, [weak, handler](const fnd::Notification& notification) {
            if (auto form = weak.lock())
                ((*form).*handler)(notification);
        });
}

// A name that is not subscribed is fine, which lets callers stop without checking first.
void FVDeliverViewController::stopObserving(const std::string& name) {
    if (auto it = m_observers.find(name); it != m_observers.end()) {
        fnd::NotificationCenter::defaultCenter().removeObserver(it->second);
        m_observers.erase(it);
    }
}

void FVDeliverViewController::setLocked(bool locked) {
    m_deliverTableView->setUserInteractionEnabled(!locked);
    m_btnSubmit->setUserInteractionEnabled(!locked);
}

// With answered false the alert has no delegate, so pressing its button has no effect beyond
// closing it. Tag 0 means none is set.
void FVDeliverViewController::showAlert(const std::string& title, int tag, bool answered) {
    const std::weak_ptr<ui::AlertViewDelegate> delegate =
        answered ? std::static_pointer_cast<FVDeliverViewController>(self()) : nullptr;
    // The expired alert is the one with a second button, the login button at index 1.
    const bool login = tag == kFVDeliverAlertExpired;
    auto alert = ui::AlertView::create(title, "", delegate, login ? "取消" : "确定",
                                       login ? std::vector<std::string>{"登录"} : std::vector<std::string>{});
    if (tag)
        alert->setTag(tag);
    alert->show();
}

// --- replies ---

void FVDeliverViewController::deliverAddressPackReady(const fnd::Notification& notification) {
    // The subscription lasts for one reply; the next appearance makes a new one.
    stopObserving(kFVApiAddressList);
    // An expired login leaves the indicator up and the form locked. The user either logs in and
    // comes back to a fresh load or leaves the form.
    if (fvReplyWantsLogin(notification)) {
        showAlert("您的账号已经过期了, 请重新登录", kFVDeliverAlertExpired, true);
        return;
    }
    // A failure has a null payload, and a success without data has the payload true. Both give an
    // empty entity, so the user can still fill in the form by hand.
    m_deliverEntity = notification.payload.isDictionary() ? deliverAddressFromReply(notification.payload)
                                                          : FVDeliverAddressEntity::create();
    m_bezel->dismiss();
    setLocked(false);
    // Reloads after the entity is set, because the rows copy their text from it when they are
    // displayed.
    m_deliverTableView->reloadData();
    m_currentActiveTxtFieldRef.reset();
}

// Accepts ASCII digits alone, so a plus sign, a space or a hyphen fails. Empty text passes, which
// is why callers check for that first.
bool FVDeliverViewController::isANumber(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

// Returns the message for the first problem in row order, or nothing when the four texts pass. The
// user therefore sees one complaint at a time.
std::optional<std::string> FVDeliverViewController::checkContactInfo(const std::string& fullName,
                                                                     const std::string& mobile,
                                                                     const std::string& postCode,
                                                                     const std::string& address) {
    if (fullName.empty())
        return "请填写收货人姓名";
    if (mobile.empty())
        return "请填写您的联系电话";
    // The mobile number needs exactly 11 digits and the postal code exactly 6; a code of five
    // digits is turned down with the message about a wrong postal code.
    if (!isANumber(mobile) || fnd::utf16Length(mobile) != 11)
        return "联系电话出错啦, 请查正后重新发送";
    if (postCode.empty())
        return "请填写邮政编码";
    if (!isANumber(postCode) || fnd::utf16Length(postCode) != 6)
        return "邮政编码出错啦, 请查正后重新发送";
    if (address.empty())
        return "请填写您的详细地址";
    return std::nullopt;
}

std::string FVDeliverViewController::textOfRow(std::size_t row) const {
    // The table may have no cell for a row that is scrolled away. The text then comes from the
    // entity, where store put it; a visible cell wins because it may hold text not stored yet.
    auto cell = std::dynamic_pointer_cast<FVDeliverAddressCell>(
        m_deliverTableView->cellForRowAtIndexPath(ui::IndexPath::indexPathForRowInSection(row, 0)));
    if (cell)
        return cell->txt()->text();
    return m_deliverEntity ? entityValue(*m_deliverEntity, static_cast<int>(row)) : std::string();
}

void FVDeliverViewController::btnDeliverSubmitTouchUpInside(ui::Control&) {
    if (m_fluvaneHelper && m_fluvaneHelper->networkStatus() == 0) {
        showAlert("亲, 您的网络有些不给力哦! 请查看您的网络环境再来玩吧", kFVDeliverAlertNoNetwork, true);
        return;
    }
    std::array<std::string, 4> texts;
    // Reads the four texts once, so that what is checked is also what is sent.
    for (std::size_t row = 0; row < texts.size(); ++row)
        texts[row] = textOfRow(row);
    if (auto failure = checkContactInfo(texts[kRowName], texts[kRowMobile], texts[kRowPostCode], texts[kRowAddress])) {
        showAlert(*failure, 0, false);
        return;
    }
    if (m_bezel->lbl())
        m_bezel->lbl()->setText(kFVSendingTitle);
    m_bezel->setCenter(view()->center());
    m_bezel->showsInView(view());
    // As with the address list, the subscription comes before the request.
    observe(kFVApiCommitContact, &FVDeliverViewController::commitContactInfoReady);
    // Blocks a second press while the first submission is under way.
    setLocked(true);
    // Token and promotion identify the gift; the loop adds the four contact texts under the keys
    // from kRows.
    fnd::Value pairs = fnd::Value::dictionary({{"promotionId", m_promotionId}, {"encryptToken", m_encryptToken}});
    for (std::size_t row = 0; row < texts.size(); ++row)
        pairs.set(kRows[row].key, texts[row]);
    kDeliverLog.info("sending the gift's contact");
    m_fluvaneHelper->dalHelper()->commitContactInfoByDictionary(pairs);
}

void FVDeliverViewController::commitContactInfoReady(const fnd::Notification& notification) {
    stopObserving(kFVApiCommitContact);
    m_bezel->dismiss();
    // After success the form stays locked, since the only way on is the alert, which leaves the
    // screen.
    if (fvReplySucceeded(notification)) {
        showAlert("发送成功! 请等待祖玛罗小二与您联系, 或联系客服", kFVDeliverAlertSent, true);
        // Records in the local store that the gift was claimed. A failure is just logged, because
        // the contact has already been sent and must not be sent twice.
        if (!m_fluvaneHelper->dalHelper()->updateOfflineState(m_butterflyId))
            kDeliverLog.error("gift of butterfly %u not marked claimed", m_butterflyId);
        return;
    }
    if (fvReplyWantsLogin(notification)) {
        showAlert("您的账号已经过期了, 请重新登录", kFVDeliverAlertExpired, true);
        return;
    }
    // This alert has no delegate, so the user stays on the form. Unlocking it keeps the entered
    // text and allows another try.
    showAlert("信息未能成功发送, 请检查后再试。", kFVDeliverAlertNotSent, false);
    setLocked(false);
}

void FVDeliverViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Can be null when the form is not inside a navigation controller, so each use is guarded.
    auto* navigation = navigationController();
    switch (alert.tag()) {
    case kFVDeliverAlertExpired:
        // Index 1 is the login button. Any other button on this alert gives up and goes back to
        // the root screen.
        if (index == 1) {
            if (!rt::ClassRegistry::classNamed(kLoginControllerClass)) {
                kDeliverLog.warning("no login screen registered");
                return;
            }
            // The scheme has to be registered before the route is resolved below. The form passes
            // itself along as the target for the two callback names.
            PlugInManager::registerPluginForScheme(kLoginControllerClass, "login");
            if (auto login = PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(kLoginRoute), self()))
                presentViewController(login, true);
        } else if (navigation) {
            navigation->popToRootViewControllerAnimated(true);
        }
        break;
    case kFVDeliverAlertNoNetwork:
        if (navigation)
            navigation->popToRootViewControllerAnimated(true);
        break;
    case kFVDeliverAlertNotSent:
        break;
    // The sent alert ends up here and goes back one screen, not to the root.
    default:
        if (navigation)
            navigation->popViewControllerAnimated(true);
        break;
    }
}

// Needs no reload of its own: viewDidAppear asks for the addresses when the form shows again.
void FVDeliverViewController::loginSuccess(const fnd::Value&) {
    kDeliverLog.info("login succeeded; the address list loads again on appearance");
}

void FVDeliverViewController::loginFailed(const fnd::Value&) {
    if (auto* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- table and fields ---

ui::Ref<ui::TableViewCell> FVDeliverViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath&) {
    // A reused cell still carries another row's contents. That does no harm, as the contents are
    // set just before display and not here.
    if (auto reused = table.dequeueReusableCellWithIdentifier(kFVDeliverCellId))
        return reused;
    return FVDeliverAddressCell::create(kFVDeliverCellId);
}

void FVDeliverViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                                        const ui::IndexPath& path) {
    // Ties a cell to its row. Cells of another class and rows past the end of kRows are left
    // alone.
    auto* row = dynamic_cast<FVDeliverAddressCell*>(&cell);
    if (!row || path.row >= kRows.size())
        return;
    const Row& field = kRows[path.row];
    row->txt()->setDelegate(std::static_pointer_cast<FVDeliverViewController>(self()));
    row->title()->setText(field.label);
    row->txt()->setKeyboardType(field.keyboard);
    // The tag is how store and the editing callbacks know which entity field the text belongs to.
    row->txt()->setTag(static_cast<int>(path.row));
    row->txt()->setPlaceholder(field.placeholder);
    if (m_deliverEntity)
        row->txt()->setText(entityValue(*m_deliverEntity, static_cast<int>(path.row)));
}

void FVDeliverViewController::store(const ui::TextField& field) {
    // Text can arrive before any address reply; it gets an entity of its own so that it is not
    // lost.
    if (!m_deliverEntity)
        m_deliverEntity = FVDeliverAddressEntity::create();
    setEntityValue(*m_deliverEntity, field.tag(), field.text());
}

// A smaller y is higher on the screen. While no resting height is known, the view does not count
// as lifted.
bool FVDeliverViewController::isLifted() { return m_restY > 0 && view()->center().y < m_restY; }

// Animates from the current height to y in 0.2 seconds, then sets the centre too. The animation
// alone changes what is shown for its duration, and without the last step the view would jump
// back.
void FVDeliverViewController::moveViewTo(double y) {
    auto& layer = view()->layer();
    auto move = ui::KeyframeAnimation::create("position.y");
    move->values = {view()->center().y, y};
    move->duration = 0.2;
    move->curve = ui::AnimationCurve::EaseInOut;
    layer.addAnimation(move, "");
    view()->setCenter({view()->center().x, y});
}

void FVDeliverViewController::textFieldDidBeginEditing(ui::TextField& field) {
    m_currentActiveTxtFieldRef = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    // The address row is lowest and is lifted by a tenth of the height: at 460 high with a rest of
    // 230, the centre goes to 184. Name and mobile bring a lifted view down again. The postal code
    // row leaves it as it is.
    const double h = view()->frame().height();
    const int tag = field.tag();
    if (tag < kRowPostCode && isLifted())
        moveViewTo(m_restY);
    else if (tag == kRowAddress)
        moveViewTo(m_restY - 0.1 * h);
    // Shows the stored text again, so editing starts from what the entity holds.
    if (m_deliverEntity)
        field.setText(entityValue(*m_deliverEntity, tag));
}

std::optional<bool> FVDeliverViewController::textFieldShouldEndEditing(ui::TextField& field) {
    // Catches the text whichever way editing ends, then lets it end.
    store(field);
    return true;
}

std::optional<bool> FVDeliverViewController::textFieldShouldReturn(ui::TextField& field) {
    if (isLifted())
        moveViewTo(m_restY);
    // Stored before the keyboard is dismissed, while the field is still the active one.
    store(field);
    field.resignFirstResponder();
    m_currentActiveTxtFieldRef.reset();
    return true;
}

void FVDeliverViewController::scrollViewDidScroll(ui::ScrollView&) {
    // The code below calls view(), which is not wanted before the view exists.
    if (!isViewLoaded())
        return;
    if (isLifted())
        moveViewTo(m_restY);
    // Scrolling ends editing. The text is stored first, because the row may move out of sight and
    // textOfRow then relies on the entity.
    if (auto field = m_currentActiveTxtFieldRef.lock()) {
        store(*field);
        field->resignFirstResponder();
        m_currentActiveTxtFieldRef.reset();
    }
}

}  // namespace zm::ar
