/*
 * Takes an item through login, an optional form and sending, and reports how it went. share()
 * stops if the service is not authorised, and the login form's save or tryPendingAction() starts
 * it again. Once authorised, it either sends at once or shows a form whose save fills the item and
 * calls tryToSend(), which chooses between send(), the offline queue and an alert. The sendDid
 * methods tell the share delegate; that is the sharer itself unless another was set, as an offline
 * replay does, and its own reactions drive the panel, the alerts and a new login. Credentials and
 * flags are stored under sharerId().
 */
#include "sharing/PXWSharer.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/Class.h"
#include "platform/ui/AlertView.h"
#include "sharing/OAuth.h"
#include "sharing/PXWPresenter.h"

#include <cmath>

namespace zm::sharing {

namespace {

constexpr fnd::Logger kSharerLog("sharing");
constexpr double kFirstCompressionStep = 0.1;
// The panel's line fits seven characters of its 17-point font.
constexpr const char* kQueuedNotice = "已存入离线队列";

std::string flagKey(const std::string& sharerId, const char* suffix) {
    return sharerId + suffix;
}

// The sharer goes along as the sender, so an observer can tell one share from another.
void postFromSharer(const char* name, const PXWSharer& sharer) {
    fnd::NotificationCenter::defaultCenter().postNotificationName(name, &sharer);
}

}  // namespace

PXWSharer::PXWSharer() {
    setModalPresentationStyle(static_cast<ui::ModalPresentationStyle>(PXW::modalPresentationStyle()));
    setModalTransitionStyle(static_cast<ui::ModalTransitionStyle>(PXW::modalTransitionStyle()));
}

// Looks up the object's dynamic type, so each registered subclass gets its own name without
// overriding this. The name is part of the keys for credentials, flags and queue entries; renaming
// a registered class cuts it off from what is already stored.
std::string PXWSharer::sharerId() const {
    const rt::Class* cls = rt::ClassRegistry::classForType(typeid(*this));
    return cls ? cls->name() : std::string();
}

std::vector<PXWFormFieldSettings> PXWSharer::authorizationFormFields() const {
    return {PXWFormFieldSettings::labelKeyTypeStart("用户名", "username", PXWFormFieldType::Text),
            PXWFormFieldSettings::labelKeyTypeStart("密码", "password", PXWFormFieldType::Password)};
}

// An unknown type counts as one that cannot be shared.
bool PXWSharer::canShareType(int type) const {
    switch (type) {
    case PXWShareURL:
        return canShareURL();
    case PXWShareText:
        return canShareText();
    case PXWShareImage:
        return canShareImage();
    case PXWShareFile:
        return canShareFile();
    default:
        return false;
    }
}

// --- starting a share ---

rt::Ref<PXWSharer> PXWSharer::startShare(const std::string& className, const PXWItemRef& item, bool favourite) {
    // Returns null for a missing item or an unknown service. A returned sharer only means that the
    // share was begun: it may still be waiting for a login or a form.
    auto sharer = item ? PXW::sharerNamed(className) : nullptr;
    if (!sharer)
        return nullptr;
    // Only shareItem asks for this; the shortcuts for a single kind of content leave the
    // favourites alone.
    if (favourite)
        PXW::pushOnFavoritesForType(className, item->shareType);
    sharer->setItem(item);
    sharer->share();
    return sharer;
}

rt::Ref<PXWSharer> PXWSharer::shareItem(const std::string& className, const PXWItemRef& item) {
    return startShare(className, item, true);
}

rt::Ref<PXWSharer> PXWSharer::shareURL(const std::string& className, std::string url, std::optional<std::string> title) {
    return startShare(className, PXWItem::itemWithURL(std::move(url), std::move(title)), false);
}

rt::Ref<PXWSharer> PXWSharer::shareImageTitle(const std::string& className, gfx::ImageRef image, std::string title) {
    return startShare(className, PXWItem::itemWithImage(std::move(image), std::move(title)), false);
}

rt::Ref<PXWSharer> PXWSharer::shareText(const std::string& className, std::string text) {
    return startShare(className, PXWItem::itemWithText(std::move(text)), false);
}

rt::Ref<PXWSharer> PXWSharer::shareFile(const std::string& className, std::vector<std::uint8_t> data,
                                        std::string filename, std::string mimeType, std::string title) {
    return startShare(className,
                      PXWItem::itemWithFile(std::move(data), std::move(filename), std::move(mimeType), std::move(title)),
                      false);
}

bool PXWSharer::isServiceAuthorized(const std::string& className) {
    auto sharer = PXW::sharerNamed(className);
    return sharer && sharer->isAuthorized();
}

// --- the flow ---

void PXWSharer::share() {
    // Forms, delegates and observers called on the way may release the sharer, so it holds itself
    // until the method returns.
    auto keep = protector();
    if (!authorize()) {
        m_pendingAction = PXWPendingShare;
        return;
    }
    // With auto share on, the form is skipped only if tryToSend() dealt with the share; on false
    // it opens after all.
    if (shouldAutoShare() && tryToSend())
        return;
    show();
}

// False means that the login was requested, not that it failed. The caller has to stop and be
// started again later.
bool PXWSharer::authorize() {
    if (isAuthorized())
        return true;
    promptAuthorization();
    return false;
}

// One stored value among the login fields is enough. A service that needs no authentication passes
// without any.
bool PXWSharer::isAuthorized() {
    if (!requiresAuthentication())
        return true;
    for (const auto& field : authorizationFormFields()) {
        if (getAuthValueForKey(field.key))
            return true;
    }
    return false;
}

// Shows no login form without a connection if the service needs one. A quiet sharer then also
// leaves out the alert.
void PXWSharer::promptAuthorization() {
    if (shareRequiresInternetConnection() && !PXW::connected()) {
        if (!m_quiet)
            showAlert("离线", fnd::stringWithFormat("你必须在线才能登陆到%@", sharerTitle()));
        return;
    }
    authorizationFormShow();
}

void PXWSharer::authorizationFormShow() {
    m_loginForm = PXWForm::create(true, "登陆", "登陆");
    // The fields must form section 0, because authorizationFormSave reads formValues(), which
    // covers that section alone.
    m_loginForm->addSectionHeaderFooter(authorizationFormFields(), std::nullopt, authorizationFormCaption());
    m_loginForm->setDelegate(std::static_pointer_cast<PXWFormDelegate>(protector()));
    m_loginForm->setAutoSelect(true);
    presentForm(m_loginForm, false);
}

// Does nothing, so the form stays open here: accepting it takes a call to saveForm().
void PXWSharer::authorizationFormValidate(PXWForm&) {}

void PXWSharer::authorizationFormSave(PXWForm& form) {
    // Each value is stored under its field's key and this sharer's name, where isAuthorized()
    // looks for it. share() then starts from the top and checks again.
    for (const auto& [key, value] : form.formValues())
        PXW::setAuthValueForKeyForSharer(value.stringValue(), key, sharerId());
    share();
}

std::vector<PXWFormFieldSettings> PXWSharer::shareFormFieldsForType(int type) const {
    // Only a URL has something to edit, its title. For the other types the empty list makes show()
    // send at once.
    if (type != PXWShareURL)
        return {};
    return {PXWFormFieldSettings::labelKeyTypeStart("标题", "title", PXWFormFieldType::Text, m_item->title.value_or(""))};
}

void PXWSharer::show() {
    auto fields = shareFormFieldsForType(m_item->shareType);
    if (fields.empty()) {
        tryToSend();
        return;
    }
    m_shareForm = PXWForm::create(true, {}, "发送到");
    // The order of the sections matters: shareFormSave reads the item's fields from section 0 and
    // the auto share switch from section 1.
    m_shareForm->addSectionHeaderFooter(std::move(fields), std::nullopt, m_item->url);
    if (canAutoShare()) {
        m_shareForm->addSectionHeaderFooter(
            {PXWFormFieldSettings::labelKeyTypeStart("自动分享", "autoShare", PXWFormFieldType::Switch,
                                                     shouldAutoShare() ? "1" : "0")},
            std::nullopt, "选择自动分享在将来跳过这一步.");
    }
    m_shareForm->setDelegate(std::static_pointer_cast<PXWFormDelegate>(protector()));
    presentForm(m_shareForm, true);
}

// Shows the form in the application's screen. The share form is pushed onto the sharer, which is
// then presented itself, while the login form is presented alone.
void PXWSharer::presentForm(const std::shared_ptr<PXWForm>& form, bool asFirstScreenOfSharer) {
    const auto& screens = PXW::formScreens();
    if (!screens) {
        // No form screens installed: the form goes as filled.
        kSharerLog.debug("no form screens: %@ goes as filled", sharerId());
        // Only the share form can go without a screen. A login form has no input to save, so the
        // share stops there.
        if (form == m_shareForm)
            shareFormSave(*form);
        return;
    }
    auto controller = screens->formControllerForForm(form);
    if (!controller)
        return;
    if (asFirstScreenOfSharer) {
        pushViewController(controller, false);
        PXW::currentHelper().showViewController(protector());
    } else {
        PXW::currentHelper().showViewController(controller);
    }
}

// Accepts the input unchecked; saveForm() comes back through formSave() to shareFormSave().
void PXWSharer::shareFormValidate(PXWForm& form) {
    form.saveForm();
}

void PXWSharer::shareFormSave(PXWForm& form) {
    // Title, text and tags have fields of their own in the item; values under other keys are kept
    // as its custom values.
    for (const auto& [key, value] : form.formValues()) {
        if (key == "title")
            m_item->title = value.stringValue();
        else if (key == "text")
            m_item->text = value.stringValue();
        else if (key == "tags")
            m_item->tags = value.stringValue();
        else
            m_item->setCustomValueForKey(value, key);
    }
    // The switch is on the form only under this condition. If its row is missing, the stored
    // setting stays as it was.
    if (canAutoShare()) {
        const auto second = form.formValuesForSection(1);
        if (const fnd::Value* autoShare = second.find("autoShare"))
            setShouldAutoShare(autoShare->stringValue() == "1");
    }
    tryToSend();
}

void PXWSharer::formValidate(PXWForm& form) {
    // The forms are told apart by address, so any form other than the current login form is
    // treated as the share form.
    if (&form == m_loginForm.get())
        authorizationFormValidate(form);
    else
        shareFormValidate(form);
}

void PXWSharer::formSave(PXWForm& form) {
    if (&form == m_loginForm.get())
        authorizationFormSave(form);
    else
        shareFormSave(form);
}

// True means the caller has nothing left to do: send() accepted, the share was queued, or the user
// was told to go online. On false share() opens the form, and an offline replay counts a failure.
bool PXWSharer::tryToSend() {
    auto keep = protector();
    if (!shareRequiresInternetConnection() || PXW::connected())
        return send();
    if (canShareOffline()) {
        // Success is reported only after the entry is on disk; if it could not be stored, the user
        // hears that instead.
        if (PXW::addToOfflineQueueForSharer(*m_item, sharerId())) {
            sendDidQueue();
            return true;
        }
        if (!m_quiet)
            showAlert("离线", fnd::stringWithFormat("存储空间不足，分享到%@未能存入离线队列", sharerTitle()));
        return false;
    }
    // True would leave a replay waiting for a report that this path does not make.
    if (m_quiet)
        return false;
    showAlert("离线", fnd::stringWithFormat("你必须在线才能分享到%@", sharerTitle()));
    return true;
}

// --- reports ---

PXWSharerDelegate* PXWSharer::shareDelegate() {
    // A delegate that was never set differs from one that is gone: the first means the sharer
    // itself, the second gives null and the report reaches no delegate.
    if (!m_shareDelegate)
        return this;
    return m_shareDelegate->lock().get();
}

void PXWSharer::sendDidStart() {
    auto keep = protector();
    if (auto* delegate = shareDelegate())
        delegate->sharerStartedSending(*this);
    postFromSharer(kPXWSendDidStartNotification, *this);
}

// Posts nothing itself, unlike the other reports. kPXWSendDidFinish comes from the sharer's own
// sharerFinishedSending, so it is not sent when another delegate takes the report.
void PXWSharer::sendDidFinish() {
    auto keep = protector();
    if (auto* delegate = shareDelegate())
        delegate->sharerFinishedSending(*this);
}

void PXWSharer::sendDidFailWithError(const PXWError& error, bool shouldRelogin) {
    auto keep = protector();
    // Stored before the delegate is called, because handleFailure prefers lastError() to the error
    // passed in.
    m_lastError = error;
    if (auto* delegate = shareDelegate())
        delegate->sharerFailedWithErrorShouldRelogin(*this, error, shouldRelogin);
    postFromSharer(kPXWSendDidFailWithError, *this);
}

// For a refused login. By default the user sees the error and then the login form; an offline
// replay turns it into Unauthorized.
void PXWSharer::sendDidFailShouldRelogin() {
    sendDidFailWithError(PXW::error("不能授权,请重新登陆."), true);
}

// The user hears that the share waits for the network (the queue replays it later), and whoever waits for the
// share's end (the composer) is told it ended.
void PXWSharer::sendDidQueue() {
    auto keep = protector();
    if (!m_quiet && !m_isOnlyAuthorize)
        PXW::activityPanel().displayCompleted(kQueuedNotice);
    postFromSharer(kPXWSendDidQueue, *this);
}

void PXWSharer::sendDidCancel() {
    auto keep = protector();
    if (auto* delegate = shareDelegate())
        delegate->sharerCancelledSending(*this);
    postFromSharer(kPXWSendDidCancel, *this);
}

// Continues a share that stopped for authorisation, starting again with the authorisation check.
void PXWSharer::tryPendingAction() {
    if (m_pendingAction == PXWPendingShare)
        share();
}

void PXWSharer::updateServiceSharing() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    const std::string key = flagKey(sharerId(), "_isShared");
    // The account is announced once per service. The flag is set only after posting, so a send
    // without a stored account name leaves the announcement to a later one.
    if (defaults.boolForKey(key))
        return;
    const auto account = getAuthValueForKey("account");
    if (!account || account->empty())
        return;
    fnd::Notification notification;
    notification.name = kSharedNotification;
    notification.payload = fnd::Value::dictionary({{"share_Type", sharerId()}, {"share_Account", *account}});
    fnd::NotificationCenter::defaultCenter().postNotification(notification);
    defaults.setBoolForKey(true, key);
}

// --- the sharer as its own share delegate ---

void PXWSharer::sharerStartedSending(PXWSharer&) {
    if (!m_quiet && !m_isOnlyAuthorize)
        PXW::activityPanel().displayActivity(fnd::stringWithFormat("保存到%@", sharerTitle()));
}

void PXWSharer::sharerFinishedSending(PXWSharer&) {
    if (!m_quiet && !m_isOnlyAuthorize)
        PXW::activityPanel().displayCompleted("已保存!");
    updateServiceSharing();
    postFromSharer(kPXWSendDidFinish, *this);
}

void PXWSharer::sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) {
    handleFailure(sharer, error, shouldRelogin);
}

// Hides the panel before the alert appears and asks for a new login last. A quiet sharer does none
// of this and does not post kPXWSendDidFailed either.
void PXWSharer::handleFailure(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) {
    if (m_quiet)
        return;
    hideActivityView();
    const PXWError& shown = sharer.lastError() ? *sharer.lastError() : error;
    // Transport and kit errors carry no service text: their own description stands in.
    const std::string detail = shown.userInfo["error"].asString().value_or(shown.localizedDescription);
    showAlert("错误", fnd::stringWithFormat("分享到%@发生错误:%@", sharer.sharerTitle(), detail));
    postFromSharer(kPXWSendDidFailed, *this);
    if (shouldRelogin)
        promptAuthorization();
}

// --- helpers ---

std::optional<std::string> PXWSharer::getAuthValueForKey(const std::string& key) const {
    return PXW::getAuthValueForKeyForSharer(key, sharerId());
}

bool PXWSharer::shouldAutoShare() const {
    return fnd::UserDefaults::standardUserDefaults().boolForKey(flagKey(sharerId(), "_shouldAutoShare"));
}

void PXWSharer::setShouldAutoShare(bool autoShare) {
    fnd::UserDefaults::standardUserDefaults().setBoolForKey(autoShare, flagKey(sharerId(), "_shouldAutoShare"));
}

// Checks only that the content for the item's type is present: an empty string or an empty file
// still passes.
bool PXWSharer::validateItem() const {
    switch (m_item->shareType) {
    case PXWShareURL:
        return m_item->url.has_value();
    case PXWShareText:
        return m_item->text.has_value();
    case PXWShareImage:
        return m_item->image != nullptr;
    case PXWShareFile:
        return m_item->data.has_value();
    default:
        return false;
    }
}

// Lowers the quality by a tenth until the picture fits kPXWMaxUploadBytes. From 0.9 the tenths
// start at 9, so the retries use 0.8, 0.7 and so on down to 0.1, at most eight of them. The
// encoding at 0.1 is returned whatever its size; no picture or a failed encoding gives no result.
std::optional<std::vector<std::uint8_t>> PXWSharer::compressJPEGImageWithCompression(double quality) const {
    if (!m_item->image)
        return std::nullopt;
    auto encoded = m_item->image->jpegRepresentation(quality);
    // Tenths are counted as integers, so that 0.1 itself is never passed by rounding.
    long tenths = std::lround(quality * 10);
    while (encoded.ok() && encoded->size() > kPXWMaxUploadBytes && tenths > 1) {
        --tenths;
        encoded = m_item->image->jpegRepresentation(static_cast<double>(tenths) * kFirstCompressionStep);
    }
    if (!encoded.ok())
        return std::nullopt;
    return std::move(*encoded);
}

// Builds a body of two parts, the picture under "pic" and the item's text under contentKey. The
// empty line after each part's headers separates them from the content. The line break before a
// boundary belongs to the boundary, so it adds nothing to the picture's bytes, and the two dashes
// after the last one end the body.
void PXWSharer::prepareRequestWithMultipartFormDataAndContentKey(OAMutableURLRequest& request,
                                                                 const std::vector<std::uint8_t>& jpeg,
                                                                 const std::string& contentKey) const {
    const std::string boundary = kPXWMultipartBoundary;
    const std::string contentType = "multipart/form-data;  charset=utf-8; boundary=" + boundary;
    std::string body = "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"pic\"; filename=\"pic\"\r\n";
    body += "Content-Type: image/jpg\r\n\r\n";
    body.append(jpeg.begin(), jpeg.end());
    body += "\r\n--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + contentKey + "\"\r\n\r\n";
    body += m_item->text.value_or("");
    body += "\r\n--" + boundary + "--\r\n";
    request.setValueForHTTPHeaderField(contentType, "Content-Type");
    // The header and the body must name the same boundary, or the receiver cannot split the parts.
    request.setHTTPBody(std::move(body), contentType);
}

void PXWSharer::hideActivityView() {
    PXW::activityPanel().hide();
}

// Removes the values that isAuthorized() looks for, so the next share asks for a login again. The
// auto share setting stays.
void PXWSharer::logout() {
    for (const auto& field : authorizationFormFields())
        PXW::removeAuthValueForKeyForSharer(field.key, sharerId());
}

void PXWSharer::showAlert(const std::string& title, const std::string& message) const {
    ui::AlertView::create(title, message, {}, std::string("关闭"))->show();
}

}  // namespace zm::sharing
