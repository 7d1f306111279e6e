#pragma once
// Table items: the rows of a list screen as data. Each item knows the cell that shows it (its reuse
// identifier, how to make one, the row height); an item cell shows any item of its kind. Items are
// runtime objects, so documents can name them and set their fields by key.

#include "platform/runtime/Object.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <string>

namespace ui {

class TableItem;
class URLImageView;
class ActivityIndicatorView;

class TableItemCell : public TableViewCell {
public:
    friend struct ui::Access;
    const Ref<TableItem>& object() const { return m_object; }
    virtual void setObject(const Ref<TableItem>& item);
    void prepareForReuse() override;

protected:
    TableItemCell(TableViewCellStyle style, std::string reuseIdentifier)
        : TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    Ref<TableItem> m_object;
};

class TableItem : public rt::Object {
public:
    static Ref<TableItem> create() { return Ref<TableItem>(new TableItem()); }
    static void describeClass(rt::ClassDescription<TableItem>& d);

    // The reuse identifier of the item's cells: one per cell kind.
    virtual std::string cellIdentifier() const { return "TableItem"; }
    virtual Ref<TableItemCell> makeCell() const;
    virtual double rowHeight(double tableWidth) const;

    std::string text;
    // Opened (or acted on) when the row is tapped; the controller decides what opening means.
    std::string urlPath;
    std::function<void(TableItem&)> action;

protected:
    TableItem() = default;
};

// A line of text (and a disclosure mark when the item leads somewhere).
class TableTextItem : public TableItem {
public:
    static Ref<TableTextItem> create(std::string text = {}, std::string urlPath = {});
    std::string cellIdentifier() const override { return "TableTextItem"; }
    Ref<TableItemCell> makeCell() const override;
};

// A title, a smaller text under it and an optional picture by URL on the left.
class TableSubtitleItem : public TableItem {
public:
    static Ref<TableSubtitleItem> create(std::string text = {}, std::string subtitle = {}, std::string imageURL = {});
    static void describeClass(rt::ClassDescription<TableSubtitleItem>& d);
    std::string cellIdentifier() const override { return "TableSubtitleItem"; }
    Ref<TableItemCell> makeCell() const override;
    double rowHeight(double tableWidth) const override;
    std::string subtitle;
    std::string imageURL;
    gfx::ImageRef defaultImage;
};

// The "more" row at the end of a paged list: a text and a spinner while the next page loads.
class TableMoreButton : public TableItem {
public:
    static Ref<TableMoreButton> create(std::string text = {});
    std::string cellIdentifier() const override { return "TableMoreButton"; }
    Ref<TableItemCell> makeCell() const override;
    bool isLoading = false;
};

class TableTextItemCell : public TableItemCell {
public:
    friend struct ui::Access;
    static Ref<TableTextItemCell> create(std::string identifier);
    std::string className() const override { return "TableTextItemCell"; }

protected:
    explicit TableTextItemCell(std::string identifier)
        : TableItemCell(TableViewCellStyle::Default, std::move(identifier)) {}
};

class TableSubtitleItemCell : public TableItemCell {
public:
    friend struct ui::Access;
    static Ref<TableSubtitleItemCell> create(std::string identifier);
    std::string className() const override { return "TableSubtitleItemCell"; }
    void setObject(const Ref<TableItem>& item) override;
    void layoutSubviews() override;
    const Ref<URLImageView>& picture() const { return m_picture; }

protected:
    explicit TableSubtitleItemCell(std::string identifier)
        : TableItemCell(TableViewCellStyle::Subtitle, std::move(identifier)) {}

private:
    Ref<URLImageView> m_picture;
};

class TableMoreButtonCell : public TableItemCell {
public:
    friend struct ui::Access;
    static Ref<TableMoreButtonCell> create(std::string identifier);
    std::string className() const override { return "TableMoreButtonCell"; }
    void setObject(const Ref<TableItem>& item) override;
    void layoutSubviews() override;
    const Ref<ActivityIndicatorView>& indicator() const { return m_indicator; }

protected:
    explicit TableMoreButtonCell(std::string identifier)
        : TableItemCell(TableViewCellStyle::Default, std::move(identifier)) {}

private:
    Ref<ActivityIndicatorView> m_indicator;
};

}  // namespace ui
