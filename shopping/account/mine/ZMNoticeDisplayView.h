#pragma once
// A strip of short notices shown one after another: each notice is a button with a title or a picture,
// its own font size and colours, shown for some seconds; then the strip flips to empty for the notice's
// interval, or straight to the next notice when that interval is 0. The notices come from a JSON array
// fetched once from noticesDataURL; without notices (or URL) the strip hides. Tapping a notice opens the
// screen the category browser builds for it, when the program has one.

#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
class Timer;
}
namespace ui {
class NavigationController;
}

namespace zm {

class HTTPImageView;
class ZMCategoryItem;
class ZMMemoryCache;

// "r,g,b[,a]" as a colour: red, green and blue taken modulo 256 (keeping the sign) over 255; alpha 1
// with three parts, else the fourth clamped to 0-255 over 255 (255 is opaque). None for an empty text or
// fewer than three parts.
std::optional<gfx::Color> colorFromComponentsString(const std::string& text);

class ZMNoticeDisplayView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kFlipSeconds = 0.7;
    static constexpr std::uint32_t kPictureCacheCapacity = 50;
    static ui::Ref<ZMNoticeDisplayView> create(gfx::Rect frame);
    ~ZMNoticeDisplayView() override;
    std::string className() const override { return "ZMNoticeDisplayView"; }

    const std::vector<rt::Ref<ZMCategoryItem>>* notices() const { return m_notices ? &*m_notices : nullptr; }
    void setNotices(std::optional<std::vector<rt::Ref<ZMCategoryItem>>> notices) { m_notices = std::move(notices); }
    const std::string& noticesDataURL() const { return m_noticesDataURL; }
    void setNoticesDataURL(std::string url) { m_noticesDataURL = std::move(url); }
    unsigned defaultDisplayTime = 5;
    unsigned defaultDisplayInterval = 5;
    unsigned defaultFontSize = 14;
    gfx::Color defaultTextColor = gfx::Color::black();
    gfx::Color defaultBackgroundColor = gfx::Color::clear();
    bool usesRandomOrder = false;
    bool hidesWhenStopped = true;
    const ui::Ref<ui::View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(ui::Ref<ui::View> view) { m_backgroundView = std::move(view); }
    void setTargetNavigationController(const ui::Ref<ui::NavigationController>& navigation) { m_target = navigation; }
    const ui::Ref<ui::Button>& noticeButton() const { return m_noticeButton; }
    const ui::Ref<HTTPImageView>& imageView() const { return m_imageView; }
    const rt::Ref<ZMCategoryItem>& currentNotice() const { return m_currentNotice; }
    bool isRunning() const { return m_isRunning; }
    // The shared picture cache of every strip.
    static const rt::Ref<ZMMemoryCache>& pictureCache();

    void noticeButtonClicked();
    void configureButtonWithItem(const ZMCategoryItem& item);
    void showCurrentNotice();
    void hideCurrentNotice();
    // The answer of the notices request: a JSON array becomes the notices, anything else none.
    void requestFinished(const std::string& body);
    void start();
    void startDisplay();
    void startDisplayAfter(unsigned seconds);
    void stopDisplay();
    void resetOrder() { m_currentNotice.reset(); }

protected:
    explicit ZMNoticeDisplayView(gfx::Rect frame);

private:
    void loadView();
    void schedule(double seconds, void (ZMNoticeDisplayView::*step)());
    void forgetTimer();
    unsigned displayTimeOf(const ZMCategoryItem& item) const;
    unsigned displayIntervalOf(const ZMCategoryItem& item) const;

    std::optional<std::vector<rt::Ref<ZMCategoryItem>>> m_notices;
    std::string m_noticesDataURL;
    ui::Ref<ui::View> m_backgroundView;
    std::weak_ptr<ui::NavigationController> m_target;
    ui::Ref<ui::Button> m_noticeButton;
    ui::Ref<HTTPImageView> m_imageView;
    rt::Ref<ZMCategoryItem> m_currentNotice;
    bool m_isRunning = false;
    // The main loop owns the pending step (which holds the strip); the strip only points at it.
    std::weak_ptr<fnd::Timer> m_timer;
    std::shared_ptr<int> m_requestOwner;
};

}  // namespace zm
