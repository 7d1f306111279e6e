#pragma once
// The base of every sharing service: the flow of one share (authorise, optionally fill the share form,
// send, report the end, or queue the share when offline), the class-level description of a service, the
// login form, and the end notifications. A sharer is a navigation controller, so that its form can be
// pushed onto it and the whole sharer presented. It lives for one share or one sign-in, and keeps itself
// alive while a request of its own runs.

#include "core/ShareAccountBinding.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NavigationController.h"
#include "sharing/PXW.h"
#include "sharing/PXWItem.h"
#include "sharing/PXWShareUi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::sharing {

class OAMutableURLRequest;
class PXWSharer;

inline constexpr const char* kPXWSendDidStartNotification = "PXWSendDidStartNotification";
inline constexpr const char* kPXWSendDidFinish = "PXWSendDidFinish";
inline constexpr const char* kPXWSendDidFailed = "PXWSendDidFailed";
inline constexpr const char* kPXWSendDidFailWithError = "PXWSendDidFailWithError";
inline constexpr const char* kPXWSendDidCancel = "PXWSendDidCancel";
// A share made offline went into the offline queue: for the composer it ends like a sent one.
inline constexpr const char* kPXWSendDidQueue = "PXWSendDidQueue";
// The first share with a bound account (the item page reports the binding).
inline constexpr const char* kSharedNotification = zm::kSharedNotification;

inline constexpr std::size_t kPXWMaxUploadBytes = 700000;
inline constexpr const char* kPXWMultipartBoundary = "0xKhTmLbOuNdArY";

enum PXWPendingAction : int { PXWPendingNone = 0, PXWPendingShare = 1, PXWPendingRefreshToken = 2 };

class PXWSharerDelegate {
  public:
    virtual ~PXWSharerDelegate() = default;
    virtual void sharerStartedSending(PXWSharer&) {}
    virtual void sharerFinishedSending(PXWSharer&) {}
    virtual void sharerFailedWithErrorShouldRelogin(PXWSharer&, const PXWError&, bool) {}
    virtual void sharerCancelledSending(PXWSharer&) {}
};

class PXWSharer : public ui::NavigationController, public PXWSharerDelegate, public PXWFormDelegate {
  public:
    friend struct ui::Access;

    // --- the class-level description ---
    virtual std::string sharerTitle() const { return {}; }
    std::string sharerId() const;
    virtual std::string sharerIcon() const { return sharerId(); }
    virtual bool canShareText() const { return false; }
    virtual bool canShareURL() const { return false; }
    virtual bool canShareImage() const { return false; }
    virtual bool canShareFile() const { return false; }
    virtual bool shareRequiresInternetConnection() const { return true; }
    virtual bool canShareOffline() const { return true; }
    virtual bool requiresAuthentication() const { return true; }
    virtual bool canAutoShare() const { return true; }
    virtual bool canShare() const { return true; }
    virtual std::vector<PXWFormFieldSettings> authorizationFormFields() const;
    virtual std::optional<std::string> authorizationFormCaption() const { return std::nullopt; }
    bool canShareType(int type) const;

    // --- starting a share (class operations, by the service's class name) ---
    // Moves the service to the front of the item kind's favourites, then shares; none for a name that is
    // no registered service.
    static rt::Ref<PXWSharer> shareItem(const std::string& className, const PXWItemRef& item);
    static rt::Ref<PXWSharer> shareURL(const std::string& className, std::string url,
                                       std::optional<std::string> title = std::nullopt);
    static rt::Ref<PXWSharer> shareImageTitle(const std::string& className, gfx::ImageRef image, std::string title);
    static rt::Ref<PXWSharer> shareText(const std::string& className, std::string text);
    static rt::Ref<PXWSharer> shareFile(const std::string& className, std::vector<std::uint8_t> data,
                                        std::string filename, std::string mimeType, std::string title);
    // A fresh sharer of that service reports itself authorised.
    static bool isServiceAuthorized(const std::string& className);

    // --- the flow ---
    void share();
    bool authorize();
    virtual bool isAuthorized();
    virtual void promptAuthorization();
    void authorizationFormShow();
    void authorizationFormValidate(PXWForm& form);
    void authorizationFormSave(PXWForm& form);
    void show();
    virtual std::vector<PXWFormFieldSettings> shareFormFieldsForType(int type) const;
    void shareFormValidate(PXWForm& form);
    void shareFormSave(PXWForm& form);
    bool tryToSend();
    // Answers YES when sending started.
    virtual bool send() { return false; }

    // --- reports ---
    void sendDidStart();
    void sendDidFinish();
    void sendDidFailWithError(const PXWError& error, bool shouldRelogin = false);
    void sendDidFailShouldRelogin();
    void sendDidQueue();
    void sendDidCancel();
    virtual void tryPendingAction();
    void updateServiceSharing();

    // --- the sharer as its own share delegate ---
    void sharerStartedSending(PXWSharer& sharer) override;
    void sharerFinishedSending(PXWSharer& sharer) override;
    void sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) override;

    // --- state ---
    const PXWItemRef& item() const { return m_item; }
    void setItem(PXWItemRef item) { m_item = item ? std::move(item) : PXWItem::create(); }
    // The sharer itself until a caller names another (or none).
    PXWSharerDelegate* shareDelegate();
    void setShareDelegate(rt::Weak<PXWSharerDelegate> delegate) { m_shareDelegate = std::move(delegate); }
    const std::optional<PXWError>& lastError() const { return m_lastError; }
    void setLastError(PXWError error) { m_lastError = std::move(error); }
    bool quiet() const { return m_quiet; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    int pendingAction() const { return m_pendingAction; }
    void setPendingAction(int action) { m_pendingAction = action; }
    bool isOnlyAuthorize() const { return m_isOnlyAuthorize; }
    void setIsOnlyAuthorize(bool only) { m_isOnlyAuthorize = only; }

    // --- helpers of the services ---
    std::optional<std::string> getAuthValueForKey(const std::string& key) const;
    virtual bool shouldAutoShare() const;
    void setShouldAutoShare(bool autoShare);
    bool validateItem() const;
    // JPEG of the item's picture from quality down in steps of 0.1 while above 700000 bytes and the
    // quality above 0.1; none without a picture that encodes.
    std::optional<std::vector<std::uint8_t>> compressJPEGImageWithCompression(double quality) const;
    // The picture part "pic" and the text part named by contentKey, as one multipart body.
    void prepareRequestWithMultipartFormDataAndContentKey(OAMutableURLRequest& request,
                                                          const std::vector<std::uint8_t>& jpeg,
                                                          const std::string& contentKey) const;
    void hideActivityView();
    // Deletes the service's stored login (the class operation logout).
    virtual void logout();

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    // PXWFormDelegate: the share form or the login form.
    void formValidate(PXWForm& form) override;
    void formSave(PXWForm& form) override;

  protected:
    PXWSharer();
    rt::Ref<PXWSharer> protector() { return std::static_pointer_cast<PXWSharer>(shared_from_this()); }
    void showAlert(const std::string& title, const std::string& message) const;
    // The base failure handling (alert, "PXWSendDidFailed", sign-in again when asked).
    void handleFailure(PXWSharer& sharer, const PXWError& error, bool shouldRelogin);

  private:
    static rt::Ref<PXWSharer> startShare(const std::string& className, const PXWItemRef& item, bool favourite);
    void presentForm(const std::shared_ptr<PXWForm>& form, bool asFirstScreenOfSharer);

    PXWItemRef m_item = PXWItem::create();
    std::optional<rt::Weak<PXWSharerDelegate>> m_shareDelegate;
    std::optional<PXWError> m_lastError;
    bool m_quiet = false;
    int m_pendingAction = PXWPendingNone;
    bool m_isOnlyAuthorize = false;
    std::shared_ptr<PXWForm> m_shareForm;
    std::shared_ptr<PXWForm> m_loginForm;
};

}  // namespace zm::sharing
