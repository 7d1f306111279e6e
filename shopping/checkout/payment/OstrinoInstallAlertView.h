#pragma once
// The overlay that invites the shopper to install the payment app: a dimmed backdrop over the screen
// it covers, a card picture with a download button and a close button. The backdrop and the close
// button answer "not now". Built on the first show, then only hidden and shown again. The delegate
// hears the answer; the switch or the item whose change opened the overlay rides along with it.

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"

namespace zm {

class OstrinoInstallDelegate {
public:
    virtual ~OstrinoInstallDelegate() = default;
    // The shopper wants the app.
    virtual void ostrinoInstallApp() {}
    // Not now.
    virtual void NotOstrinoInstallApp() {}
};

class OstrinoInstallAlertView : public ui::View {
public:
    friend struct ui::Access;
    static inline const gfx::Rect kCardFrame{16, 50, 288, 250};
    static inline const gfx::Rect kDownloadFrame{43, 245, 233, 45};
    static inline const gfx::Rect kCloseFrame{268, 50, 36, 36};
    static constexpr double kBackdropAlpha = 0.55;

    static ui::Ref<OstrinoInstallAlertView> create(gfx::Rect frame);
    std::string className() const override { return "OstrinoInstallAlertView"; }

    // Builds the overlay on the first call; brings it to the front of its superview and shows it.
    void showOstrinoAlertView();
    // Hides it for a later show.
    void hideOstrinoAlertView();
    void gotoDownLoadOstrinoApp();
    void notGotoDownLoadOstrinoApp();

    const ui::Ref<ui::Button>& btGotoDownload() const { return m_btGotoDownload; }
    const ui::Ref<ui::Button>& btNotGotoDownload() const { return m_btNotGotoDownload; }
    ui::Ref<OstrinoInstallDelegate> ostrinoInstallAlertDelegate() const { return m_delegate.lock(); }
    void setOstrinoInstallAlertDelegate(ui::Weak<OstrinoInstallDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::Switch>& parmentSwitch() const { return m_parmentSwitch; }
    void setParmentSwitch(ui::Ref<ui::Switch> opener) { m_parmentSwitch = std::move(opener); }
    const rt::Ref<rt::Object>& parmentObj() const { return m_parmentObj; }
    void setParmentObj(rt::Ref<rt::Object> opener) { m_parmentObj = std::move(opener); }

protected:
    explicit OstrinoInstallAlertView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();

    ui::Ref<ui::Button> m_btGotoDownload;
    ui::Ref<ui::Button> m_btNotGotoDownload;
    ui::Weak<OstrinoInstallDelegate> m_delegate;
    ui::Ref<ui::Switch> m_parmentSwitch;
    rt::Ref<rt::Object> m_parmentObj;
};

}  // namespace zm
