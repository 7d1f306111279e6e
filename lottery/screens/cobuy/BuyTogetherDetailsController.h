/*
 * Declares the screen for one co-buy plan and the scrolling body it shows. The controller keeps
 * the views, the loaded detail and the join order object together, while the body is handed its
 * content through setDicData and showLotteryNumber. Paying, a successful login and a completed
 * profile all continue in the join object, so the order logic stays out of the view code. Both
 * types have protected constructors and are made through create().
 */
#pragma once
// The plan detail ("合买详情") of the plan in the co-buy part of the shared bet: the hall's plan drawing
// as a header, seven titled rows, the show-plan button (the chosen numbers page, when the plan may be
// seen), the share bar (slider and share field) and the pay bar, whose "付款" runs the join order. Pay
// stays disabled until the detail has arrived.

#include "lottery/betting/BettingHelper.h"
#include "lottery/screens/cobuy/CoBuyHallCells.h"
#include "lottery/screens/cobuy/CoBuyJoin.h"
#include "lottery/screens/cobuy/CoBuyWidgets.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/service/BuyTogether.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt {
// A forward declaration is enough, because describeClass takes the description by reference; the
// full template is needed only where that method is defined.
template <class T>
class ClassDescription;
}

namespace zm::lottery {

// The body: seven titled rows in a scroll view, the last one the show-plan button.
class DetailView : public ui::View {
public:
    // The constructor is protected, so this friend is what lets the ui layer build the object on
    // behalf of create().
    friend struct ui::Access;
    // Colours are written as 0xRRGGBB, so 0xFF5000 is red 255, green 80, blue 0.
    static constexpr std::uint32_t kFullColour = 0xFF5000;
    static constexpr std::uint32_t kValueColour = 0x686868;
    static constexpr const char* kShowPlan = "查看方案";
    static constexpr const char* kRelativelySecret = "方案相对保密";
    static constexpr const char* kSecret = "方案完全保密";

    static rt::Ref<DetailView> create(gfx::Rect frame);
    std::string className() const override { return "DetailView"; }

    void setDicData(const BuyToghterDetails& detail);
    // The owner always; a joiner for open 0 or 1; anyone for open 1.
    static bool mayShowPlan(bool isOwner, bool joinerFlag, int open);
    // Takes the outcome of mayShowPlan as its first argument. With open 0, for example, a joiner
    // gets true and a stranger false, while the owner gets true whatever open is.
    void showLotteryNumber(bool mayShow, bool isRelOpen);
    void resetDetailViewSize();

    const std::vector<std::string>& arrayKey() const { return m_arrayKey; }
    // The value label of a row title; none for the show-plan row.
    rt::Ref<ui::Label> valueLabel(const std::string& title) const;
    const rt::Ref<ui::Button>& showLotteryNumberBtn() const { return m_showLotteryNumberBtn; }
    const rt::Ref<ui::ScrollView>& viewScoll() const { return m_viewScoll; }

protected:
    explicit DetailView(gfx::Rect frame);

private:
    void build();

    // The titles in row order. The two maps below are keyed by these titles, but std::map sorts by
    // key, so walking a map would not give the order on screen; go through this list instead.
    std::vector<std::string> m_arrayKey;
    std::map<std::string, rt::Ref<ui::Label>> m_diclabel;
    std::map<std::string, rt::Ref<ui::Label>> m_dicTiltelabel;
    rt::Ref<ui::ScrollView> m_viewScoll;
    rt::Ref<ui::ImageView> m_background;
    rt::Ref<ui::Button> m_showLotteryNumberBtn;
};

// Fills three roles at once: the view controller itself, the delegate of the share field, and the
// helper that the pay bar asks for its text. Slider and share field are two inputs for one share
// count, so a change to how one is handled must keep the other in step.
class BuyTogetherDetailsController : public ui::ViewController, public ui::TextFieldDelegate, public ZMBettingHelper {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "BuyTogetherDetailsController";
    static constexpr const char* kTitle = "合买详情";
    static constexpr const char* kPageName = "Page_Lottery_HeMaiDetail";
    static constexpr const char* kLoading = "正在加载";
    static constexpr const char* kDetailFailed = "获取合买详情失败，请稍后重试";
    // This text and the next are aliases of shared constants, so a change of wording there shows
    // here as well.
    static constexpr const char* kNoShares = kChooseSharesText;
    static constexpr const char* kPlanFull = kNoSharesLeftText;
    static constexpr const char* kPay = "付款";

    static rt::Ref<BuyTogetherDetailsController> create();
    static void describeClass(rt::ClassDescription<BuyTogetherDetailsController>& d);
    ~BuyTogetherDetailsController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void getDetailData();
    void loadDataFinished();
    void showPlan();
    void sliderMoved();
    void goBetting();
    void goBack();
    void endEditing();

    // Continues the order that had to stop for a login. m_join is used without a test, so it has
    // to be set before a login can report back.
    void loginSuccess() { m_join->lazyCreateOrder(); }
    // Cancelling or failing leaves the order where it stopped; nothing is retried, and the user
    // has to press pay again.
    void loginCancel() {}
    void loginFailed() {}
    // A completed profile takes the same way back into the order as a login does.
    void UserInfoEditedSuccess() { m_join->lazyCreateOrder(); }
    void UserInfoEditedCancel() {}

    // ZMBettingHelper: the pay bar's single line.
    bool resetLabelContent(ColouredRunSink& label) override;
    // The helper interface demands the top and bottom lines too; they stay empty because this
    // screen fills one line only.
    void resetTopLabelContent(ColouredRunSink&) override {}
    void resetBottomLabelContent(ColouredRunSink&) override {}
    int playMethodCount() const override { return 0; }

    // ui::TextFieldDelegate
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField& field, ui::TextRange range,
                                                                                const std::string& text) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    // The accessors return the member itself by const reference: callers cannot reseat it, but
    // they can change the object behind it. The pointers start out null, and a caller that must
    // outlive the screen has to copy the Ref.
    const rt::Ref<DetailView>& viewDetail() const { return m_viewDetail; }
    const rt::Ref<ui::Slider>& slider() const { return m_slider; }
    const rt::Ref<ui::ImageView>& optionView() const { return m_optionView; }
    const rt::Ref<ZMBottomBar>& bottomBar() const { return m_bottomBar; }
    const rt::Ref<ui::TextField>& inputFeild() const { return m_inputFeild; }
    const rt::Ref<ui::Label>& totalCaseNum() const { return m_totalCaseNum; }
    const rt::Ref<LotteryCooperateHallCellContentView>& header() const { return m_header; }
    const rt::Ref<BuyToghterDetails>& detailDatas() const { return m_detailDatas; }
    const rt::Ref<CoBuyJoin>& join() const { return m_join; }
    const rt::Ref<LotteryOperation>& currencyOperation() const { return m_currencyOperation; }
    int totalCase() const { return m_totalCase; }

protected:
    BuyTogetherDetailsController();

private:
    rt::Ref<BuyTogetherDetailsController> selfRef();
    void buildHeader();
    void buildBars();
    void layOutShareBar();
    int fieldValue() const;
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);
    void stopObservingKeyboard();

    rt::Ref<DetailView> m_viewDetail;
    // Optional because the key is constructed with an action, and an action bound weakly to this
    // screen needs the shared reference, which does not exist yet while the constructor runs.
    std::optional<NumberPadDoneKey> m_doneButton;
    rt::Ref<ui::Slider> m_slider;
    rt::Ref<ui::ImageView> m_optionView;
    rt::Ref<ZMBottomBar> m_bottomBar;
    rt::Ref<ui::TextField> m_inputFeild;
    rt::Ref<ui::Label> m_totalCaseNum;
    rt::Ref<ui::View> m_blockView;
    int m_totalCase = 0;
    rt::Ref<ui::View> m_titleView;
    rt::Ref<LotteryCooperateHallCellContentView> m_header;
    rt::Ref<LotteryOperation> m_currencyOperation;
    // Null until a detail has been stored, so readers must test it first.
    rt::Ref<BuyToghterDetails> m_detailDatas;
    rt::Ref<CoBuyJoin> m_join;
    rt::Ref<ui::TapGestureRecognizer> m_tapGestureRecognizer;
    gfx::Rect m_optionFrame;
    // Kept because an observer can only be removed through its handle.
    std::vector<fnd::ObserverHandle> m_keyboardObservers;
};

}  // namespace zm::lottery
