#pragma once
// The real-name form: legal name, identity-card number, mobile number and a protection question with its
// answer, which the lottery service requires before it sells tickets. Submitting checks the fields in a
// fixed order, registers the user with the service, keeps the data in memory (ZMLoginUser) and tells the
// delegate by its selectors. The values never reach a log, tracking or a file.

#include "lottery/screens/paying/MultiRowsCell.h"
#include "lottery/screens/paying/SelectionListController.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class LotteryOperation;

class UserInfoAddController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public MultiRowsCellDataSource,
                              public ui::TextFieldDelegate,
                              public SelectionListDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "UserInfoAddController";
    static constexpr const char* kTitle = "完善身份信息";
    static constexpr int kIdentityCellTag = 4081;
    static constexpr int kQuestionCellTag = 4083;
    static constexpr int kQuestionLabelTag = 3822;
    static constexpr double kInnerRowHeight = 42;
    static constexpr double kSelectorDelay = 0.1;
    static constexpr const char* kSubmittingText = "正在提交";
    static constexpr const char* kServiceBusy = "网络繁忙，请稍候再试。";

    static rt::Ref<UserInfoAddController> create(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    static void describeClass(rt::ClassDescription<UserInfoAddController>& d);
    ~UserInfoAddController() override;

    bool isModalView() const { return m_isModalView; }
    void setIsModalView(bool modal) { m_isModalView = modal; }
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const rt::Ref<rt::Object>& delegate) { m_delegate = delegate; }
    const std::string& userInfoEditSuccessSelector() const { return m_successSelector; }
    void setUserInfoEditSuccessSelector(std::string selector) { m_successSelector = std::move(selector); }
    const std::string& userInfoEditCancelSelector() const { return m_cancelSelector; }
    void setUserInfoEditCancelSelector(std::string selector) { m_cancelSelector = std::move(selector); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void loadNavigationBar();

    void selectQuestion();
    void doSubmit();
    void navLeftButtonAction();
    // The index of the first question whose "value" is that id; 0 when none is.
    int indexOfListWithQuestionID(int questionId) const;

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 4; }
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // MultiRowsCellDataSource
    int numberOfRowsInCell(MultiRowsCell& cell) override;
    rt::Ref<ui::View> multiRowsCellViewOfRowAtIndex(MultiRowsCell& cell, int index) override;
    double multiRowsCellHeightOfRowAtIndex(MultiRowsCell&, int) override { return kInnerRowHeight; }
    // ui::TextFieldDelegate
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    // The name field takes only what a legal name is written with (Chinese characters, Latin letters, the
    // dot of a transliterated name, spaces); a name holding anything else is refused at submit as missing.
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField& field, ui::TextRange range,
                                                                               const std::string& replacement) override;
    // SelectionListDelegate
    void didSelectFinished(int index) override;

    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ui::TextField>& nameField() const { return m_nameField; }
    const rt::Ref<ui::TextField>& idField() const { return m_idField; }
    const rt::Ref<ui::TextField>& phoneField() const { return m_phoneField; }
    const rt::Ref<ui::TextField>& answerField() const { return m_answerField; }
    const rt::Ref<ui::Button>& questionButton() const { return m_questionButton; }
    const fnd::Array& optionalQuestions() const { return m_optionalQuestions; }
    int sltedQuestionIndex() const { return m_sltedQuestionIndex; }
    // The cell shown in a row (each row has its own).
    rt::Ref<ui::TableViewCell> cellOfRow(std::size_t row);

protected:
    explicit UserInfoAddController(ui::TableViewStyle style) : m_style(style) {}

private:
    void setDelegateFromValue(fnd::Value delegate) { m_delegate = delegate.objectValue(); }
    rt::Ref<UserInfoAddController> selfRef();
    rt::Ref<ui::View> innerRow(MultiRowsCell& cell, int index);
    fnd::Value chosenQuestion() const;
    void submitSucceeded(const std::string& name, const std::string& card, const std::string& phone, int questionId);
    void performLater(const std::string& selector);

    ui::TableViewStyle m_style;
    rt::Ref<ui::TableView> m_tableView;
    rt::Ref<ui::TextField> m_nameField, m_idField, m_phoneField, m_answerField;
    rt::Ref<ui::Button> m_questionButton;
    fnd::Array m_optionalQuestions;
    int m_sltedQuestionIndex = 0;
    bool m_isModalView = false;
    rt::Weak<rt::Object> m_delegate;
    std::string m_successSelector;
    std::string m_cancelSelector;
    std::vector<rt::Ref<ui::TableViewCell>> m_cells;
    std::shared_ptr<LotteryOperation> m_operation;
};

}  // namespace zm::lottery
