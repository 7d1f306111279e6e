#pragma once
// The result cards' bases. A card is a controller whose view (built in code, its views found by tag) the
// scanner screen fills with a data dictionary, shows as a pop-up and is told about when its body is
// tapped. The price card runs its own product lookup (type 1); the others are built from data (type 2).
// Cards hold the scanner screen weakly: an answer may arrive after it has gone. Main thread only.

#include "scanner/screens/FennixResult.h"

#include "platform/foundation/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Style.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace ui {
class NavigationController;
}

namespace zm {

class KGWRequest;
class rlBaseFloatViewController;

// Tags of a card's views.
inline constexpr int kCardFrameTag = 99;
inline constexpr int kCardPictureTag = 1000;
inline constexpr int kCardTitleTag = 1001;
inline constexpr int kCardSecondLineTag = 1002;
inline constexpr int kCardPlainLabelTag = 1005;
inline constexpr double kCardWidth = 280;

// What a card asks of the scanner screen that made it.
class rlCardParent {
public:
    virtual ~rlCardParent() = default;
    virtual void timeToShowFromHistory(const ui::Ref<rlBaseFloatViewController>& card, bool fromHistory) = 0;
    virtual void floatingViewClicked(const ui::Ref<rlBaseFloatViewController>& card) = 0;
    virtual void dismissFromTimeout() = 0;
    virtual void resetCaptureStateWhenNetworkFailedFromHistory(const ui::Ref<ui::View>& view, bool fromHistory) = 0;
    virtual void pushToSearchList(const std::string& text) = 0;
    // Where the cards' own pages are pushed; none when the scanner was not opened on a stack.
    virtual ui::Ref<ui::NavigationController> navController() const = 0;
};

class rlBaseFloatViewController : public ui::ViewController, public ui::GestureRecognizerDelegate {
public:
    friend struct ui::Access;
    static constexpr int kTypeOwnLookup = 1;
    static constexpr int kTypeGivenData = 2;

    const fnd::Value& dataDict() const { return m_dataDict; }
    virtual void setDataDict(fnd::Value dataDict) { m_dataDict = std::move(dataDict); }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    const fnd::Dictionary& dataParam() const { return m_dataParam; }
    void setDataParam(fnd::Dictionary dataParam) { m_dataParam = std::move(dataParam); }
    ui::Ref<ui::ViewController> parentVC() const { return m_parentVC.lock(); }
    void setParentVC(const ui::Ref<ui::ViewController>& parent) { m_parentVC = parent; }
    ui::Ref<ui::View> parentView() const { return m_parentView.lock(); }
    void setParentView(const ui::Ref<ui::View>& view) { m_parentView = view; }
    const rt::Ref<FennixResult>& dataResult() const { return m_dataResult; }
    void setDataResult(rt::Ref<FennixResult> result) { m_dataResult = std::move(result); }
    bool bHistory() const { return m_bHistory; }
    void setBHistory(bool history) { m_bHistory = history; }

    virtual void viewWillShowup() {}
    void viewDidLoad() override;
    // NO for a touch on a button: buttons on a card are not taps on its body.
    std::optional<bool> gestureRecognizerShouldReceiveTouchAtPoint(ui::GestureRecognizer& recognizer,
                                                                   gfx::Point point) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    // Asks the scanner, on the next turn of the main loop, to fade the card out and resume scanning.
    void dismiss();
    // The product lookup with every entry of dataParam; the card keeps itself alive until it is answered.
    void onURLRequest();
    void requestFinished(KGWRequest& request);
    void requestFailed(KGWRequest& request);
    void bodyClicked(ui::GestureRecognizer& recognizer);
    // Reads the answer in dataDict; NO when the card handed over to another card.
    virtual bool parseDictToUI() { return true; }

protected:
    rlBaseFloatViewController() = default;
    rlCardParent* cardParent() const;
    ui::Ref<rlBaseFloatViewController> selfCard() {
        return std::static_pointer_cast<rlBaseFloatViewController>(self());
    }

private:
    fnd::Value m_dataDict;
    int m_type = 0;
    fnd::Dictionary m_dataParam;
    ui::Weak<ui::ViewController> m_parentVC;
    ui::Weak<ui::View> m_parentView;
    rt::Ref<FennixResult> m_dataResult;
    bool m_bHistory = false;
};

// A card with a frame style (CardStyle1 unless set) and content filled in updateData, one main-loop
// turn after its view loaded (so after the scanner set its fields).
class rlStyleViewController : public rlBaseFloatViewController {
public:
    friend struct ui::Access;
    const ui::Ref<ui::Style>& style() const { return m_style; }
    // Kept (CardStyle1 for none) and given to the frame view; loads the view.
    void setStyle(ui::Ref<ui::Style> style);
    void viewDidLoad() override;
    virtual void updateData() {}
    virtual void errorHost(const std::string&) {}
    virtual void onDetail() {}

protected:
    rlStyleViewController();
    // The card's view with the frame view as root, as the cards' interface files give it.
    static ui::Ref<ui::View> cardView(double height);

private:
    ui::Ref<ui::Style> m_style;
};

// A card without content of its own; nothing makes it.
class rlErrorViewController : public rlBaseFloatViewController {
public:
    friend struct ui::Access;
    static ui::Ref<rlErrorViewController> create() { return ui::makeRef<rlErrorViewController>(); }

protected:
    rlErrorViewController() = default;
};

}  // namespace zm
