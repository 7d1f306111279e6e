#pragma once
// The pass-method pop-up of a match bet on the stake list: a dimmed layer over the screen with a panel
// "选择过关方式", one row of check boxes for the free passes and, when the bet offers any, one for the
// multi passes, the stakes and money of the edited choice, and "取消" / "确定". Each tick edits the pass
// choice of the shared sports bet at once; the delegate commits or drops it.

#include "lottery/screens/common/CPCheckBox.h"
#include "lottery/screens/common/ZMGridView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <vector>

namespace zm::lottery {

class CPSeriesPass;

class CPCompetePassMethodViewDelegate {
public:
    virtual ~CPCompetePassMethodViewDelegate() = default;
    virtual void commitButtonClicked(ui::Button&) {}
    virtual void cancelButtonClicked(ui::Button&) {}
};

// One row of the pop-up: the check boxes of one array of the pass manager, with a dotted line under it.
class CompetePassMethodCell : public ui::TableViewCell, public ZMGridViewDataSource, public CPCheckBoxDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kReuseIdentifier = "CompetePassMethodCell";
    static rt::Ref<CompetePassMethodCell> create();
    std::string className() const override { return "CompetePassMethodCell"; }

    const std::vector<rt::Ref<CPSeriesPass>>& data() const { return m_data; }
    void setData(std::vector<rt::Ref<CPSeriesPass>> passes);
    bool hasSepLine() const { return m_hasSepLine; }
    void setHasSepLine(bool on);
    const rt::Ref<ZMGridView>& gridView() const { return m_gridView; }
    // The check box of the pass at that place; none before the grid placed it.
    rt::Ref<CPCheckBox> checkBoxAt(int index);

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    // ZMGridViewDataSource
    int GridViewNumberOfCellsInSection(ZMGridView& grid, int section) override;
    rt::Ref<ZMGridViewCell> GridViewItemForIndex(ZMGridView& grid, int index) override;
    // CPCheckBoxDelegate
    void checkBoxStateChange(CPCheckBox& box) override;

protected:
    CompetePassMethodCell();

private:
    void build();

    rt::Ref<ZMGridView> m_gridView;
    std::vector<rt::Ref<CPSeriesPass>> m_data;
    gfx::ImageRef m_dottedLine;
    bool m_hasSepLine = true;
};

class CPCompetePassMethodView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "选择过关方式";
    static rt::Ref<CPCompetePassMethodView> create(gfx::Rect frame = {});
    std::string className() const override { return "CPCompetePassMethodView"; }

    void updateStackNumAndMoney();
    void setStackNumAndTotalMoney(std::int64_t stakes, std::int64_t money);
    void btnClicked(ui::Button& button);

    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ui::ImageView>& backGroudView() const { return m_backGroudView; }
    const rt::Ref<ui::Label>& title() const { return m_title; }
    const rt::Ref<ui::Button>& comfirm() const { return m_comfirm; }
    const rt::Ref<ui::Button>& cancel() const { return m_cancel; }
    const rt::Ref<ui::Label>& promptText() const { return m_promptText; }
    const rt::Ref<ui::Label>& promptStackNum() const { return m_promptStackNum; }
    const rt::Ref<ui::Label>& promptStackMoney() const { return m_promptStackMoney; }
    rt::Ref<CPCompetePassMethodViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<CPCompetePassMethodViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    explicit CPCompetePassMethodView(gfx::Rect frame);

private:
    void initView();
    void loadImage();
    void addTitleView();
    void addSeqLine();
    void addPromptLabel();
    rt::Ref<ui::Button> createBtn(const gfx::Rect& frame, const std::string& title);

    rt::Ref<ui::TableView> m_tableView;
    rt::Ref<ui::ImageView> m_backGroudView;
    rt::Ref<ui::Label> m_title;
    rt::Ref<ui::ImageView> m_seqLineView;
    rt::Ref<ui::Button> m_comfirm;
    rt::Ref<ui::Button> m_cancel;
    gfx::ImageRef m_btnNomal, m_btnHightLight, m_viewBg, m_seqLine;
    rt::Ref<ui::Label> m_promptText;
    rt::Ref<ui::Label> m_promptStackNum;
    rt::Ref<ui::Label> m_promptStackMoney;
    rt::Weak<CPCompetePassMethodViewDelegate> m_delegate;
};

}  // namespace zm::lottery
