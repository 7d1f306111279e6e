#pragma once
// A row of a table: styles with text and detail labels and an image view, a content view, accessory
// type or view, selection style and state, background views and prepareForReuse.

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>

namespace ui {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// The drawn disclosure arrow or check mark of a cell's accessory type, kept above the cell's background views;
// it follows the cell's selection and takes no touches.
class TableViewCellAccessoryMark : public View {
public:
    explicit TableViewCellAccessoryMark(gfx::Rect frame) : View(frame) {}
    std::string className() const override { return "TableViewCellAccessoryMark"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
};

class TableViewCell : public View {
public:
    friend struct ui::Access;
    static Ref<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "TableViewCell"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    TableViewCellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const Ref<View>& contentView() const { return m_contentView; }
    const Ref<Label>& textLabel() const { return m_textLabel; }
    // None for the default style.
    const Ref<Label>& detailTextLabel() const { return m_detailTextLabel; }
    const Ref<ImageView>& imageView() const { return m_imageView; }

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    const Ref<View>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(const Ref<View>& view);
    TableViewCellAccessoryType editingAccessoryType() const { return m_editingAccessoryType; }
    void setEditingAccessoryType(TableViewCellAccessoryType type) { m_editingAccessoryType = type; }
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);
    // The button a row swiped to delete shows at its right end (the table's swipe to delete); the content
    // gives way to it. The action runs on a tap.
    void showDeleteConfirmation(const std::string& title, std::function<void()> action);
    void hideDeleteConfirmation();
    bool isShowingDeleteConfirmation() const { return m_deleteButton && m_deleteButton->superview().get() == this; }
    const Ref<Button>& deleteConfirmationButton() const { return m_deleteButton; }
    // The round delete control at the left end of a deletable row while its table is editing (the table
    // sets it); a tap runs the action. None removes it.
    void setEditingControlAction(std::function<void()> action);
    bool isShowingEditingControl() const { return m_editingControl && m_editingControl->superview().get() == this; }
    const Ref<Button>& editingControl() const { return m_editingControl; }
    const Ref<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(const Ref<View>& view);
    const Ref<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(const Ref<View>& view);
    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level) { m_indentationLevel = level; }

    // Called before the table hands the cell out again; the default clears the selection.
    virtual void prepareForReuse();
    void layoutSubviews() override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;
    void touchesBegan(const std::vector<Touch>& touches, const Event& event) override;

    // The table the cell is in (its superview).
    TableView* tableView() const;

protected:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    void setUp();

private:
    TableViewCellStyle m_style;
    std::string m_reuseIdentifier;
    Ref<View> m_contentView;
    Ref<Label> m_textLabel;
    Ref<Label> m_detailTextLabel;
    Ref<ImageView> m_imageView;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellAccessoryType m_editingAccessoryType = TableViewCellAccessoryType::None;
    Ref<View> m_accessoryView;
    Ref<Button> m_disclosureButton;  // the detail disclosure button when that accessory is chosen
    Ref<TableViewCellAccessoryMark> m_accessoryMark;  // shown for the arrow and check mark types
    Ref<Button> m_deleteButton;      // made at the first swipe to delete
    std::function<void()> m_deleteAction;
    Ref<Button> m_editingControl;    // made when the table first edits a deletable row
    std::function<void()> m_editingControlAction;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    Ref<View> m_backgroundView;
    Ref<View> m_selectedBackgroundView;
    int m_indentationLevel = 0;
};

}  // namespace ui
