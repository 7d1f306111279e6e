#pragma once
// The base of every flight screen: a white portrait page with a "返回" back button; leaving cancels every
// flight request; the foot view's wide action button; a self-drawn head bar for screens that draw their
// own bar; small drawing helpers; and the default answers to the flight requests' callbacks (the progress
// overlay while a request runs, an alert for every failure, the login screen for an unauthorised user).

#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "trip/service/ZMFlightDelegate.h"

#include <functional>
#include <optional>
#include <string>

namespace zm {

class ZMTripBaseViewController : public ui::ViewController, public ZMFlightDelegate {
  public:
    friend struct ui::Access;
    // The view tag of the head bar's title labels.
    static constexpr int kHeadTitleTag = 5000;
    static constexpr const char* kUnauthorizedUser = "unauthorized_user";
    static constexpr const char* kDuplicateFocusText = "亲！您已经创建了对该航线的关注，请勿重复创建。";

    // An operation of the screen that a tapped button sends, with the button.
    using Selector = std::function<void(ZMTripBaseViewController&, ui::Button&)>;
    template <class T>
    static Selector selector(void (T::*method)()) {
        return [method](ZMTripBaseViewController& screen, ui::Button&) {
            if (auto* self = dynamic_cast<T*>(&screen))
                (self->*method)();
        };
    }
    template <class T>
    static Selector selector(void (T::*method)(ui::Button&)) {
        return [method](ZMTripBaseViewController& screen, ui::Button& button) {
            if (auto* self = dynamic_cast<T*>(&screen))
                (self->*method)(button);
        };
    }

    static ui::Ref<ZMTripBaseViewController> create() { return ui::makeRef<ZMTripBaseViewController>(); }
    // The runtime selectors the login screen sends back: "loginSuccess" and "loginFailed".
    static void describeClass(rt::ClassDescription<ZMTripBaseViewController>& d);

    // --- fields ---
    const std::string& footTitle() const { return m_footTitle; }
    void setFootTitle(std::string title) { m_footTitle = std::move(title); }
    const std::string& headTitle() const { return m_headTitle; }
    // Also shown in the view tagged 5000 of the screen's own view, when there is one.
    void setHeadTitle(std::string title);
    const std::string& flightNumTitle() const { return m_flightNumTitle; }
    void setFlightNumTitle(std::string title) { m_flightNumTitle = std::move(title); }
    const std::string& flightTimeTitle() const { return m_flightTimeTitle; }
    void setFlightTimeTitle(std::string title) { m_flightTimeTitle = std::move(title); }
    // 1: "首页"; otherwise "返回"; 2: the left button dismisses instead of popping.
    int leftButtonType() const { return m_leftButtonType; }
    void setLeftButtonType(int type) { m_leftButtonType = type; }
    int rightButtonType() const { return m_rightButtonType; }
    void setRightButtonType(int type);
    int middleRightButtonType() const { return m_middleRightButtonType; }
    void setMiddleRightButtonType(int type) { m_middleRightButtonType = type; }
    const Selector& footButtonClickSelector() const { return m_footSelector; }
    void setFootButtonClickSelector(Selector selector) { m_footSelector = std::move(selector); }
    const Selector& rightButtonClickSelector() const { return m_rightSelector; }
    void setRightButtonClickSelector(Selector selector);
    const Selector& middleRightButtonClickSelector() const { return m_middleRightSelector; }
    void setMiddleRightButtonClickSelector(Selector selector) { m_middleRightSelector = std::move(selector); }
    const Selector& leftButtonClickSelector() const { return m_leftSelector; }
    void setLeftButtonClickSelector(Selector selector) { m_leftSelector = std::move(selector); }
    bool isMiddleRightButtonExist() const { return m_middleRightExists; }
    void setIsMiddleRightButtonExist(bool exists) { m_middleRightExists = exists; }
    bool isRightButtonExist() const { return m_rightExists; }
    void setIsRightButtonExist(bool exists);
    bool isflightListPage() const { return m_flightListPage; }
    void setIsflightListPage(bool listPage) { m_flightListPage = listPage; }
    // 0 blue, 2 and 3 yellow (left caps 20 and 19), 4 red, any other value no background pictures.
    int footBtnType() const { return m_footBtnType; }
    void setFootBtnType(int type) { m_footBtnType = type; }
    // Bold 20-point system font when unset.
    gfx::Font headerFont() const { return m_headerFont.value_or(gfx::Font::boldSystemFont(20)); }
    void setHeaderFont(std::optional<gfx::Font> font) { m_headerFont = std::move(font); }
    // The right head button while it is shown.
    const ui::Ref<ui::Button>& topRightButton() const { return m_topRightButton; }

    // --- life cycle ---
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // --- leaving ---
    // The overlay away, every flight request cancelled, then popped (animated).
    virtual void popBack();
    virtual void dismissBack();

    // --- foot view: a clear 320 x 60 view with one action button, read from the fields now ---
    ui::Ref<ui::View> loadFootView();

    // --- the self-drawn head bar ---
    void loadHeadView();
    void updateRightButton();
    void loadLineView();

    // --- drawing helpers ---
    static ui::Ref<ui::View> lineWithFrame(const gfx::Rect& frame);
    static ui::Ref<ui::Button> btnWithFrame(const gfx::Rect& frame);
    // A one- or two-line bold title in the largest of 22, 20 and 18 points that fits on one line.
    void addTitleView(const std::string& text);
    // A transparent button over the whole screen; its tap takes the keyboard from the field.
    void getReadyForceClosingKeyboard(const ui::Ref<ui::TextField>& field);
    void forceCloseKeyboard();

    // --- the flight requests' callbacks ---
    bool requestStart() override;
    bool requestEnd() override;
    bool requestError(const std::string& text) override;
    bool requestErrorDic(const fnd::Dictionary& error) override;
    virtual void requestNoNetworkError();
    virtual void handleHttpEngineShouldLogin();
    bool handleHttpEngineError(const std::string& text) override;

    // What the login screen sends back; nothing here.
    virtual void loginSuccess() {}
    virtual void loginFailed() {}

    // The screen as the flight calls' delegate (held weakly by the calls).
    rt::Weak<ZMFlightDelegate> flightDelegate() { return selfAs<ZMFlightDelegate>(this); }

  protected:
    ZMTripBaseViewController() = default;
    // A button whose tap sends the selector to this screen (the screen held weakly).
    void sendOnTap(ui::Button& button, Selector selector);

  private:
    std::string m_footTitle, m_headTitle, m_flightNumTitle, m_flightTimeTitle;
    int m_leftButtonType = 0, m_rightButtonType = 0, m_middleRightButtonType = 0;
    Selector m_footSelector, m_rightSelector, m_middleRightSelector, m_leftSelector;
    bool m_middleRightExists = false, m_rightExists = false, m_flightListPage = false;
    int m_footBtnType = 0;
    ui::Ref<ui::Button> m_topRightButton;
    ui::Weak<ui::TextField> m_currentTextField;
    std::optional<gfx::Font> m_headerFont;
    ui::Ref<ui::Label> m_labelTime;
    ui::Ref<ui::Button> m_keyboardCatcher;
};

}  // namespace zm
