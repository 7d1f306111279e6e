#pragma once
// The match filter of the football match lotteries (21 and 16): the handicap choice, the odds band and the
// leagues, edited live on the shared match bet's filter, with a line on top counting the matches the
// filter lets through. "完成" keeps a filter that lets matches through and has the match list rebuilt;
// "取消" puts the filter back as it was when the screen opened.

#include "lottery/betting/ZMTimerView.h"
#include "lottery/screens/common/CPCheckBox.h"
#include "lottery/screens/common/ZMGridView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace zm::lottery {

class CPFilterCompeteController : public ui::ViewController,
                                  public ZMGridViewDataSource,
                                  public ZMGridViewDelegate,
                                  public CPCheckBoxGroupDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "CPFilterCompeteController";
    static constexpr const char* kEmptyResult = "筛选结果为空，请重新选择筛选条件.";
    static constexpr const char* kAllTitle = "全选";
    static constexpr const char* kReverseTitle = "反选";
    static constexpr const char* kOnly5Title = "仅5大联赛";

    static rt::Ref<CPFilterCompeteController> create();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void done();
    void goCompeteBetting();
    void selectBtnClicked(ui::Button& button);
    void selectPadItemClicked(ui::Button& button);
    void selectPadItemSelect(ui::Button& button, bool select);
    void setFilterData();
    int getMatchCount() const;
    void updateTitle();

    // CPCheckBoxGroupDelegate
    void CPCheckBoxGroupSelectChanged(const std::vector<rt::Ref<CPCheckBox>>& boxes) override;
    // ZMGridViewDataSource
    int GridViewNumberOfCellsInSection(ZMGridView& grid, int section) override;
    rt::Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView& grid, int index) override;

    bool isOnly5Select() const { return m_isOnly5Select; }
    const rt::Ref<CPCheckBoxGroup>& concedeGroup() const { return m_concedeGroup; }
    const rt::Ref<CPCheckBoxGroup>& oddsGroup() const { return m_oddsGroup; }
    const rt::Ref<ZMGridView>& gridView() const { return m_gridView; }
    const rt::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const rt::Ref<ZMTimerView>& promptTitle() const { return m_promptTitle; }
    const rt::Ref<ui::Button>& fullSelectBtn() const { return m_fullSelectBtn; }
    const rt::Ref<ui::Button>& reverseSelectBtn() const { return m_reverseSelectBtn; }
    const rt::Ref<ui::Button>& only5SelectBtn() const { return m_only5SelectBtn; }

protected:
    CPFilterCompeteController();

private:
    rt::Ref<CPFilterCompeteController> selfRef();
    void loadNavigationBar();
    void constructSubView();
    void initCheckBoxGroup();
    rt::Ref<CPCheckBox> createCheckBox(const std::string& text, const std::string& hint, gfx::Point origin);
    rt::Ref<ui::Button> createButtonWithTitle(const std::string& title, const gfx::Rect& frame);
    void addTitle();
    std::string pageName() const;

    rt::Ref<CPCheckBoxGroup> m_concedeGroup;
    rt::Ref<CPCheckBoxGroup> m_oddsGroup;
    rt::Ref<ZMGridView> m_gridView;
    rt::Ref<ui::ScrollView> m_scrollView;
    rt::Ref<ZMTimerView> m_promptTitle;
    rt::Ref<ui::Button> m_fullSelectBtn;
    rt::Ref<ui::Button> m_reverseSelectBtn;
    rt::Ref<ui::Button> m_only5SelectBtn;
    gfx::ImageRef m_btnNomal;
    gfx::ImageRef m_btnHightLight;
    gfx::ImageRef m_saishiNomal;
    gfx::ImageRef m_saishiSelect;
    std::vector<std::string> m_fiveMatchArray;
    bool m_isOnly5Select = false;
};

}  // namespace zm::lottery
