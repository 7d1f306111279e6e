#pragma once
// The rows of the order confirmation's form: the item that wraps a form node and the cell family that
// shows one node kind each (chosen by the node's exact kind), the delivery-address and postage rows, the
// check-code row, the secure-pay tip row, the totals bar, and the fonts and colours of the order pages.
// Cells only show a node and pass edits back: typed text goes into the node, the rest goes to the cell's
// delegate (the confirmation screen). Main thread only.

#include "models/ZMCreateTradeNodeType.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableItems.h"
#include "platform/ui/TextField.h"

#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class URLImageView;
}  // namespace ui

namespace zm {

class HTTPImageView;
class ZMKgwPostageModel;
class ZMShippingAddress;

struct ZMFontStyleSheet {
    static gfx::Font bolderFontOf12() { return gfx::Font::boldSystemFont(12); }
    static gfx::Font fontOf12() { return gfx::Font::systemFont(12); }
    static gfx::Font bolderFontOf14() { return gfx::Font::boldSystemFont(14); }
    static gfx::Font fontOf14() { return gfx::Font::systemFont(14); }
    static gfx::Font bolderFontOf9() { return gfx::Font::boldSystemFont(9); }
    static gfx::Font fontOf9() { return gfx::Font::systemFont(9); }
};

struct ZMColorStyleSheet {
    static gfx::Color colorOfWhite204() { return gfx::Color::white(0.8); }
    static gfx::Color colorOfWhite221() { return gfx::Color::white(221 / 255.0); }
    static gfx::Color colorOfWhite238() { return gfx::Color::white(238 / 255.0); }
    static gfx::Color colorOfWhite249() { return gfx::Color::white(249 / 255.0); }
    static gfx::Color orangeColor() { return gfx::Color::rgba(1.0, 80 / 255.0, 0); }
    // The text colours the order pages share.
    static gfx::Color textGrey34() { return gfx::Color::white(34 / 255.0); }
    static gfx::Color grey153() { return gfx::Color::white(0.6); }
    static gfx::Color blueGrey() { return gfx::Color::rgba(90 / 255.0, 103 / 255.0, 127 / 255.0); }
};

// What the rows of the form ask of the screen; each operation does nothing unless overridden.
class ZMCreateTradeCellDelegate {
public:
    virtual ~ZMCreateTradeCellDelegate() = default;
    virtual void switchButtonClicked(ui::Switch& button, const rt::Ref<ZMCreateTradeNodeType>& node) {
        (void)button, (void)node;
    }
    // Whether the phone-book button may show (the picker is available).
    virtual bool canShowContactPhonePicker() const { return false; }
    virtual void showContactPhonePicker(ui::TextField& field, const rt::Ref<ZMCreateTradeNodeType>& node) {
        (void)field, (void)node;
    }
    virtual void checkCodeDidBeginEditing(ui::TextField& field) { (void)field; }
    virtual void checkCodeDidEndEditing(ui::TextField& field) { (void)field; }
    // An order or an item whose service rows fold in or out.
    virtual void expandObject(const rt::Ref<rt::Object>& object) { (void)object; }
};

// A row with its own bottom line: cells that draw one keep it here.
class ZMLinedTableItemCell : public ui::TableItemCell {
public:
    const ui::Ref<ui::View>& bottomLine() const { return m_bottomLine; }
    const ui::Ref<ui::View>& topLine() const { return m_topLine; }
    std::shared_ptr<ZMCreateTradeCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ZMCreateTradeCellDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    ZMLinedTableItemCell(ui::TableViewCellStyle style, std::string identifier)
        : ui::TableItemCell(style, std::move(identifier)) {}
    // A 1-point line across the bottom (and, with top, one across the top), following the width.
    void addLines(const gfx::Color& bottom, bool top = false);

private:
    ui::Ref<ui::View> m_bottomLine;
    ui::Ref<ui::View> m_topLine;
    std::weak_ptr<ZMCreateTradeCellDelegate> m_delegate;
};

// One form node as a row.
class ZMCreateTradeTableItem : public ui::TableItem {
public:
    static rt::Ref<ZMCreateTradeTableItem> itemWithTradeNode(rt::Ref<ZMCreateTradeNodeType> node);
    static rt::Ref<ZMCreateTradeTableItem> itemWithTradeNode(rt::Ref<ZMCreateTradeNodeType> node,
                                                             gfx::Color background, gfx::Color separator);
    // The cell class of the node's kind.
    static const char* cellClassForKind(ZMCreateTradeNodeType::Kind kind);

    std::string cellIdentifier() const override;
    rt::Ref<ui::TableItemCell> makeCell() const override;
    // 64 for an input node, 40 for any other.
    double rowHeight(double tableWidth) const override;

    rt::Ref<ZMCreateTradeNodeType> createTradeNode;
    gfx::Color backgroundColor = ZMColorStyleSheet::colorOfWhite249();
    gfx::Color seprateColor = ZMColorStyleSheet::colorOfWhite221();
    gfx::Color topSeprateColor = gfx::Color::clear();

protected:
    ZMCreateTradeTableItem() = default;
};

// The base of the node cells: bold 14 text in grey 34, no highlight, lines at top and bottom.
class ZMCreateTradeTableViewCell : public ZMLinedTableItemCell {
public:
    friend struct ui::Access;
    static rt::Ref<ZMCreateTradeTableViewCell> create(ZMCreateTradeNodeType::Kind kind, std::string identifier);
    std::string className() const override { return ZMCreateTradeTableItem::cellClassForKind(m_kind); }

    const rt::Ref<ZMCreateTradeNodeType>& type() const { return m_type; }
    // Keeps the node and redraws, also for the node already shown (nodes change in place).
    void setType(rt::Ref<ZMCreateTradeNodeType> node);
    void setObject(const rt::Ref<ui::TableItem>& item) override;
    virtual void refreshDisplay() {}

protected:
    ZMCreateTradeTableViewCell(ZMCreateTradeNodeType::Kind kind, ui::TableViewCellStyle style, std::string identifier)
        : ZMLinedTableItemCell(style, std::move(identifier)), m_kind(kind) {}
    virtual void build();

private:
    ZMCreateTradeNodeType::Kind m_kind;
    rt::Ref<ZMCreateTradeNodeType> m_type;
};

// checkButton: the name and an on/off switch.
class ZMCheckButtonTableViewCell : public ZMCreateTradeTableViewCell {
public:
    friend struct ui::Access;
    const ui::Ref<ui::Switch>& switchButton() const { return m_switch; }
    void refreshDisplay() override;

protected:
    using ZMCreateTradeTableViewCell::ZMCreateTradeTableViewCell;
    void build() override;

private:
    ui::Ref<ui::Switch> m_switch;
};

// input: a title, a text field with the node's value, a phone-book button for phone inputs.
class ZMInputTableViewCell : public ZMCreateTradeTableViewCell, public ui::TextFieldDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kDefaultPlaceholder = "请输入...";
    enum class Style { Plain, Phone, Number, Date };
    // By the feature's "style": "phone", "number", "date", anything else plain.
    static Style inputStyle(const ZMCreateTradeNodeType& node);

    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::TextField>& textField() const { return m_textField; }
    const ui::Ref<ui::Button>& phoneButton() const { return m_phoneButton; }
    void refreshDisplay() override;

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

protected:
    using ZMCreateTradeTableViewCell::ZMCreateTradeTableViewCell;
    void build() override;

private:
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::TextField> m_textField;
    ui::Ref<ui::Button> m_phoneButton;
};

// select, radio, checkbox and cascade: the name and, on the right, the choice.
class ZMChoiceTableViewCell : public ZMCreateTradeTableViewCell {
public:
    friend struct ui::Access;
    void refreshDisplay() override;

protected:
    using ZMCreateTradeTableViewCell::ZMCreateTradeTableViewCell;
};

// cell, label, link, button and hidden: the name in bold 14 and the kind's accessory.
class ZMNameTableViewCell : public ZMCreateTradeTableViewCell {
public:
    friend struct ui::Access;
    void refreshDisplay() override;

protected:
    using ZMCreateTradeTableViewCell::ZMCreateTradeTableViewCell;
};

// image: the node's picture covering the row from x 20.
class ZMImageTableViewCell : public ZMCreateTradeTableViewCell {
public:
    friend struct ui::Access;
    const ui::Ref<HTTPImageView>& picture() const { return m_picture; }
    void refreshDisplay() override;

protected:
    using ZMCreateTradeTableViewCell::ZMCreateTradeTableViewCell;
    void build() override;

private:
    ui::Ref<HTTPImageView> m_picture;
};

// The check-code picture, its refresh button and the field for the code.
class ZMCheckCodeTableItem : public ui::TableItem {
public:
    static rt::Ref<ZMCheckCodeTableItem> itemWithCheckCode(std::string url);
    std::string cellIdentifier() const override { return "ZMCheckCodeTableItemCell"; }
    rt::Ref<ui::TableItemCell> makeCell() const override;
    double rowHeight(double) const override { return 130; }
    std::string checkCodeUrl;

protected:
    ZMCheckCodeTableItem() = default;
};

class ZMCheckCodeTableItemCell : public ZMLinedTableItemCell, public ui::TextFieldDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kPrompt = "请输入验证码";
    static rt::Ref<ZMCheckCodeTableItemCell> create(std::string identifier);
    std::string className() const override { return "ZMCheckCodeTableItemCell"; }
    const ui::Ref<ui::URLImageView>& picture() const { return m_picture; }
    const ui::Ref<ui::Button>& refreshButton() const { return m_refreshButton; }
    const ui::Ref<ui::Label>& promptLabel() const { return m_label; }
    const ui::Ref<ui::TextField>& textField() const { return m_textField; }

    void setObject(const rt::Ref<ui::TableItem>& item) override;
    void layoutSubviews() override;
    // Forgets the picture (memory and disk) and fetches it again from the same URL; the typed code stays.
    void refreshButtonClicked();

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

protected:
    explicit ZMCheckCodeTableItemCell(std::string identifier)
        : ZMLinedTableItemCell(ui::TableViewCellStyle::Default, std::move(identifier)) {}

private:
    void build();
    ui::Ref<ui::URLImageView> m_picture;
    ui::Ref<ui::Button> m_refreshButton;
    ui::Ref<ui::Label> m_label;
    ui::Ref<ui::TextField> m_textField;
};

// The invitation to pay with the payment app: one picture.
class ZMSorvanTipTableItem : public ui::TableItem {
public:
    static constexpr const char* kInstallTipPicture = "bundle://ostrino-install-tip.png";
    static rt::Ref<ZMSorvanTipTableItem> itemWithDefaultImage(std::string defaultImage, std::string imageUrl);
    std::string cellIdentifier() const override { return "ZMSorvanTipTableViewCell"; }
    rt::Ref<ui::TableItemCell> makeCell() const override;
    double rowHeight(double) const override { return 40; }
    std::string defaultImage;
    std::string imageUrl;

protected:
    ZMSorvanTipTableItem() = default;
};

class ZMSorvanTipTableViewCell : public ui::TableItemCell {
public:
    friend struct ui::Access;
    static rt::Ref<ZMSorvanTipTableViewCell> create(std::string identifier);
    std::string className() const override { return "ZMSorvanTipTableViewCell"; }
    const ui::Ref<ui::URLImageView>& picture() const { return m_picture; }
    void setObject(const rt::Ref<ui::TableItem>& item) override;

protected:
    explicit ZMSorvanTipTableViewCell(std::string identifier)
        : ui::TableItemCell(ui::TableViewCellStyle::Default, std::move(identifier)) {}

private:
    ui::Ref<ui::URLImageView> m_picture;
};

// The delivery address as a row.
class ZMShippingAddressItem : public ui::TableItem {
public:
    static rt::Ref<ZMShippingAddressItem> create(rt::Ref<ZMShippingAddress> address);
    std::string cellIdentifier() const override { return "ZMCreateTradeAddressCell"; }
    rt::Ref<ui::TableItemCell> makeCell() const override;
    double rowHeight(double) const override { return 40; }
    rt::Ref<ZMShippingAddress> address;

protected:
    ZMShippingAddressItem() = default;
};

class ZMCreateTradeAddressCell : public ZMLinedTableItemCell {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "收货地址";
    static rt::Ref<ZMCreateTradeAddressCell> create(std::string identifier);
    std::string className() const override { return "ZMCreateTradeAddressCell"; }
    void setObject(const rt::Ref<ui::TableItem>& item) override;

protected:
    explicit ZMCreateTradeAddressCell(std::string identifier)
        : ZMLinedTableItemCell(ui::TableViewCellStyle::Subtitle, std::move(identifier)) {}
};

// The postage mode chosen for an old-format order as a row.
class ZMPostageItem : public ui::TableItem {
public:
    static rt::Ref<ZMPostageItem> create(rt::Ref<ZMKgwPostageModel> postage);
    std::string cellIdentifier() const override { return "ZMPostageTableViewCell"; }
    rt::Ref<ui::TableItemCell> makeCell() const override;
    double rowHeight(double) const override { return 44; }
    rt::Ref<ZMKgwPostageModel> postage;

protected:
    ZMPostageItem() = default;
};

class ZMPostageTableViewCell : public ZMLinedTableItemCell {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "运送方式";
    static rt::Ref<ZMPostageTableViewCell> create(std::string identifier);
    std::string className() const override { return "ZMPostageTableViewCell"; }
    // "desc:price元"
    static std::string postageText(const ZMKgwPostageModel& postage);
    void setObject(const rt::Ref<ui::TableItem>& item) override;

protected:
    explicit ZMPostageTableViewCell(std::string identifier)
        : ZMLinedTableItemCell(ui::TableViewCellStyle::Value1, std::move(identifier)) {}
};

// A bar of key and value lines (count and total of the order).
class ZMAuctionSummaryView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMAuctionSummaryView> create(gfx::Rect frame);
    std::string className() const override { return "ZMAuctionSummaryView"; }

    const std::vector<std::string>& keys() const { return m_keys; }
    const std::vector<std::string>& values() const { return m_values; }
    // Builds the bar: 18 x n + 20 high, one key and one value label per line.
    void setKeysAndValues(std::vector<std::string> keys, std::vector<std::string> values);
    // sizeToFit keeps the width and takes the bar's height.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    ui::Ref<ui::Label> labelForKey(const std::string& key) const;
    ui::Ref<ui::Label> labelForValue(const std::string& value) const;
    ui::Ref<ui::Label> keyLabelOfIndex(long index) const;
    ui::Ref<ui::Label> valueLabelOfIndex(long index) const;
    // Sets the text of the value label of the key; nothing for an unknown key.
    void setValueForKey(const std::string& value, const std::string& key);

protected:
    explicit ZMAuctionSummaryView(gfx::Rect frame) : ui::View(frame) {}

private:
    double barHeight() const { return 18.0 * static_cast<double>(m_keys.size()) + 20; }
    std::vector<std::string> m_keys;
    std::vector<std::string> m_values;
    std::vector<ui::Ref<ui::Label>> m_keyLabels;
    std::vector<ui::Ref<ui::Label>> m_valueLabels;
    ui::Ref<ui::ImageView> m_background;
};

}  // namespace zm
