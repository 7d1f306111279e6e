#pragma once
// Two small views of the real-name form's rows: a table cell that draws a stretchable background inset
// from its edges and stacks inner rows given by a data source, with thin lines between them (single rows
// can be rebuilt later), and an inner row of a fixed-width title column and a field column divided by a
// thin vertical line.

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <vector>

namespace zm::lottery {

class MultiRowsCell;

class MultiRowsCellDataSource {
public:
    virtual ~MultiRowsCellDataSource() = default;
    virtual int numberOfRowsInCell(MultiRowsCell& cell) = 0;
    virtual rt::Ref<ui::View> multiRowsCellViewOfRowAtIndex(MultiRowsCell& cell, int index) = 0;
    virtual double multiRowsCellHeightOfRowAtIndex(MultiRowsCell& cell, int index) = 0;
};

class MultiRowsCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr int kSeparatorTagBase = 2730;
    static rt::Ref<MultiRowsCell> create(std::string reuseIdentifier = {});
    std::string className() const override { return "MultiRowsCell"; }

    // The form that owns the cell is its data source: held weakly.
    rt::Ref<MultiRowsCellDataSource> dataSourceDelegate() const { return m_dataSourceDelegate.lock(); }
    void setDataSourceDelegate(rt::Weak<MultiRowsCellDataSource> source);
    int rowsCount() const { return m_rowsCount; }
    const rt::Ref<ui::ImageView>& bgView() const { return m_bgView; }

    void layoutSubviews() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    double heightOfRowAtIndex(int index);
    double validWidthOfCell() const;
    rt::Ref<ui::View> viewForRowAtIndex(int index) const;
    // Replaces those rows' views by new ones of the data source, in place (heights stay).
    void reloadRowsAtIndexes(const std::vector<int>& indexes);

protected:
    explicit MultiRowsCell(std::string reuseIdentifier);

private:
    void build();
    void buildRows();

    rt::Weak<MultiRowsCellDataSource> m_dataSourceDelegate;
    int m_rowsCount = 0;
    bool m_rowsBuilt = false;
    rt::Ref<ui::ImageView> m_bgView;
    gfx::ImageRef m_bgImage;
};

class BothColumnsView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kDefaultLeftWidth = 90;
    static rt::Ref<BothColumnsView> create(gfx::Rect frame);
    std::string className() const override { return "BothColumnsView"; }

    const rt::Ref<ui::View>& leftView() const { return m_leftView; }
    const rt::Ref<ui::View>& rightView() const { return m_rightView; }
    double leftViewWidth() const { return m_leftViewWidth; }
    void setLeftViewWidth(double width);
    bool showSeparatorLine() const { return m_showSeparatorLine; }
    void setShowSeparatorLine(bool show);
    const gfx::Color& separatorLineColor() const { return m_separatorLineColor; }
    void setSeparatorLineColor(const gfx::Color& color);

    void layoutSubviews() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit BothColumnsView(gfx::Rect frame);

private:
    void build();

    rt::Ref<ui::View> m_leftView;
    rt::Ref<ui::View> m_rightView;
    double m_leftViewWidth = kDefaultLeftWidth;
    bool m_showSeparatorLine = true;
    gfx::Color m_separatorLineColor;
};

}  // namespace zm::lottery
