/*
 * Builds the rows of the order form: an item describes a row, and its makeCell() gives the cell
 * that shows it. For trade nodes the node's kind picks the reuse name, the cell class, the style
 * and the height, and the cell later casts its node by that same kind, so these choices have to
 * agree. Cells are constructed, set up with their views and then filled by setObject(), possibly
 * many times. What the shopper enters goes back to the node or to a delegate. The last part lays
 * out a bar of keys and amounts.
 */
#include "shopping/checkout/confirm/OrderFormCells.h"

#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMShippingAddress.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"

#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"

namespace zm {

using Kind = ZMCreateTradeNodeType::Kind;

namespace {

// Touches are switched off so that a line lying over a row's content does not swallow them.
ui::Ref<ui::View> lineView(const gfx::Rect& frame, const gfx::Color& color, unsigned mask) {
    auto line = ui::View::create(frame);
    line->setBackgroundColor(color);
    line->setAutoresizingMask(mask);
    line->setUserInteractionEnabled(false);
    return line;
}

ui::Ref<ui::Label> clearLabel(const gfx::Rect& frame, const gfx::Font& font) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// The choice a select, radio, checkbox or cascade row shows on its right.
std::string choiceText(const rt::Ref<ZMCreateTradeNodeType>& node) {
    // The casts are unchecked and rely on kind() naming the node's real class. A kind without a
    // branch here shows no text on the right.
    switch (node->kind()) {
    case Kind::Select:
    case Kind::Radio: {
        auto selected = std::static_pointer_cast<ZMCreateTradeNodeTypeSingleChoice>(node)->selectedCell();
        return selected ? selected->name() : std::string();
    }
    case Kind::Checkbox: {
        std::vector<std::string> names;
        for (const auto& cell : std::static_pointer_cast<ZMCreateTradeNodeTypeCheckbox>(node)->selectedCells())
            names.push_back(cell->name());
        return fnd::componentsJoinedByString(names, ",");
    }
    case Kind::Cascade: {
        auto picked = std::static_pointer_cast<ZMCreateTradeNodeTypeCascade>(node)->selectedMeta();
        // An unpicked cascade shows a prompt, while a select or radio row without a choice stays
        // blank.
        return picked ? picked->name() : std::string("请选择");
    }
    default:
        return {};
    }
}

bool hasChoices(const ZMCreateTradeNodeType& node) {
    const auto* choice = dynamic_cast<const ZMCreateTradeNodeTypeChoice*>(&node);
    return choice && !choice->cell().empty();
}

// Value1 is the style with a second label on the right. The four kinds listed must be those that
// create() turns into ZMChoiceTableViewCell, since that cell writes to detailTextLabel().
ui::TableViewCellStyle styleForKind(Kind kind) {
    switch (kind) {
    case Kind::Select:
    case Kind::Radio:
    case Kind::Checkbox:
    case Kind::Cascade:
        return ui::TableViewCellStyle::Value1;
    default:
        return ui::TableViewCellStyle::Default;
    }
}

}  // namespace

// --- lines ---

void ZMLinedTableItemCell::addLines(const gfx::Color& bottom, bool top) {
    // Both frames come from the cell's bounds at this moment, and the masks carry them along
    // later: with a height of 40 the bottom line starts at y 39 and then keeps to the lower edge.
    const double width = bounds().width();
    m_bottomLine = lineView({0, bounds().height() - 1, width, 1}, bottom,
                            ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    addSubview(m_bottomLine);
    // Without this flag m_topLine is not created here. With it the line is there but clear, until
    // setObject() gives it a colour.
    if (top) {
        m_topLine = lineView({0, 0, width, 1}, gfx::Color::clear(), ui::AutoresizingFlexibleWidth);
        addSubview(m_topLine);
    }
}

// --- node items ---

rt::Ref<ZMCreateTradeTableItem> ZMCreateTradeTableItem::itemWithTradeNode(rt::Ref<ZMCreateTradeNodeType> node) {
    auto item = rt::Ref<ZMCreateTradeTableItem>(new ZMCreateTradeTableItem());
    item->createTradeNode = std::move(node);
    return item;
}

rt::Ref<ZMCreateTradeTableItem> ZMCreateTradeTableItem::itemWithTradeNode(rt::Ref<ZMCreateTradeNodeType> node,
                                                                          gfx::Color background, gfx::Color separator) {
    auto item = itemWithTradeNode(std::move(node));
    item->backgroundColor = background;
    item->seprateColor = separator;
    return item;
}

// The name serves as the cell identifier, and the C++ class can differ from it: a Select row is
// named ZMSelectTableViewCell but built as ZMChoiceTableViewCell. One name for each kind keeps a
// reused cell on the kind it was made for, which its style and its casts depend on.
const char* ZMCreateTradeTableItem::cellClassForKind(Kind kind) {
    switch (kind) {
    case Kind::Input: return "ZMInputTableViewCell";
    case Kind::CheckButton: return "ZMCheckButtonTableViewCell";
    case Kind::Cell: return "ZMCellTableViewCell";
    case Kind::Select: return "ZMSelectTableViewCell";
    case Kind::Label: return "ZMLabelTableViewCell";
    case Kind::Button: return "ZMButtonTableViewCell";
    case Kind::Checkbox: return "ZMCheckboxTableViewCell";
    case Kind::Radio: return "ZMRadioTableViewCell";
    case Kind::Image: return "ZMImageTableViewCell";
    case Kind::Link: return "ZMLinkTableViewCell";
    case Kind::Cascade: return "ZMCascadeTableViewCell";
    case Kind::Hidden: return "ZMHiddenTableViewCell";
    // There is no default branch, so a compiler can warn when a kind is added and not named here.
    case Kind::Plain: break;
    }
    return "ZMCreateTradeTableViewCell";
}

std::string ZMCreateTradeTableItem::cellIdentifier() const {
    return cellClassForKind(createTradeNode ? createTradeNode->kind() : Kind::Plain);
}

rt::Ref<ui::TableItemCell> ZMCreateTradeTableItem::makeCell() const {
    return ZMCreateTradeTableViewCell::create(createTradeNode ? createTradeNode->kind() : Kind::Plain, cellIdentifier());
}

double ZMCreateTradeTableItem::rowHeight(double) const {
    // The conditional applies to the whole condition, so a missing node gives 40. An input row
    // needs more because its title reaches down to y 35 and its text field lies below, from 36 to
    // 56.
    return createTradeNode && createTradeNode->kind() == Kind::Input ? 64 : 40;
}

// --- node cells ---

rt::Ref<ZMCreateTradeTableViewCell> ZMCreateTradeTableViewCell::create(Kind kind, std::string identifier) {
    const auto style = styleForKind(kind);
    rt::Ref<ZMCreateTradeTableViewCell> cell;
    switch (kind) {
    case Kind::CheckButton: cell = ui::makeRef<ZMCheckButtonTableViewCell>(kind, style, std::move(identifier)); break;
    case Kind::Input: cell = ui::makeRef<ZMInputTableViewCell>(kind, style, std::move(identifier)); break;
    case Kind::Select:
    case Kind::Radio:
    case Kind::Checkbox:
    case Kind::Cascade: cell = ui::makeRef<ZMChoiceTableViewCell>(kind, style, std::move(identifier)); break;
    case Kind::Image: cell = ui::makeRef<ZMImageTableViewCell>(kind, style, std::move(identifier)); break;
    case Kind::Cell:
    case Kind::Label:
    case Kind::Link:
    case Kind::Button:
    case Kind::Hidden: cell = ui::makeRef<ZMNameTableViewCell>(kind, style, std::move(identifier)); break;
    case Kind::Plain: cell = ui::makeRef<ZMCreateTradeTableViewCell>(kind, style, std::move(identifier)); break;
    }
    // These steps wait until a reference owns the cell, because some build() versions call
    // shared_from_this(), which cannot work inside a constructor. Subclasses extend build() and
    // call the base version first.
    cell->setUp();
    cell->build();
    return cell;
}

void ZMCreateTradeTableViewCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    textLabel()->setFont(ZMFontStyleSheet::bolderFontOf14());
    textLabel()->setTextColor(ZMColorStyleSheet::textGrey34());
    // The top line is asked for here because setObject() colours topLine() without checking it.
    addLines(ZMColorStyleSheet::colorOfWhite238(), true);
}

// Colours come from the item, content from its node. An item of another class returns before the
// lines and the node are touched.
void ZMCreateTradeTableViewCell::setObject(const rt::Ref<ui::TableItem>& item) {
    ui::TableItemCell::setObject(item);
    auto tradeItem = std::dynamic_pointer_cast<ZMCreateTradeTableItem>(item);
    if (!tradeItem)
        return;
    bottomLine()->setBackgroundColor(tradeItem->seprateColor);
    topLine()->setBackgroundColor(tradeItem->topSeprateColor);
    setType(tradeItem->createTradeNode);
}

void ZMCreateTradeTableViewCell::setType(rt::Ref<ZMCreateTradeNodeType> node) {
    m_type = std::move(node);
    // A null node is stored but not drawn, as the subclasses' refreshDisplay() uses type() without
    // a check.
    if (m_type)
        refreshDisplay();
}

void ZMCheckButtonTableViewCell::build() {
    ZMCreateTradeTableViewCell::build();
    m_switch = ui::Switch::create();
    // The switch belongs to the cell and holds this action, so a strong reference back to the cell
    // would keep both alive for good. With the weak one, a change that comes after the cell has
    // gone does nothing.
    m_switch->addAction(
        [weak = rt::Weak<ui::View>(shared_from_this())](
            ui::Control&) {
            auto cell = std::static_pointer_cast<ZMCheckButtonTableViewCell>(weak.lock());
            if (!cell || !cell->type())
                return;
            if (auto delegate = cell->delegate())
                delegate->switchButtonClicked(*cell->m_switch, cell->type());
        },
        ui::ControlEventValueChanged);
    setAccessoryView(m_switch);
}

void ZMCheckButtonTableViewCell::refreshDisplay() {
    auto node = std::static_pointer_cast<ZMCreateTradeNodeTypeCheckButton>(type());
    textLabel()->setText(node->name());
    // The switch is read out, and found, by its row's name.
    m_switch->setAccessibilityLabel(node->name());
    m_switch->setEnabled(node->isEnabled());
    m_switch->setOn(node->selected());
}

// Reads the style from the node's input feature. A node without such a feature, or with a style
// other than phone, number and date, comes out as Plain.
ZMInputTableViewCell::Style ZMInputTableViewCell::inputStyle(const ZMCreateTradeNodeType& node) {
    const auto* feature = dynamic_cast<const ZMCreateTradeFeatureInput*>(node.feature().get());
    const std::string style = feature ? feature->style() : std::string();
    if (style == "phone")
        return Style::Phone;
    if (style == "number")
        return Style::Number;
    return style == "date" ? Style::Date : Style::Plain;
}

void ZMInputTableViewCell::build() {
    ZMCreateTradeTableViewCell::build();
    const auto& content = contentView();
    const double width = content->bounds().width();
    // The input row uses its own title label instead of textLabel(), placed above the field. At a
    // content width of 320 it runs from x 10 to 310 and the phone button from 270 to 320; the
    // button is added later, so it lies on top where they overlap.
    m_titleLabel = clearLabel({10, 10, width - 20, 25}, ZMFontStyleSheet::bolderFontOf14());
    m_titleLabel->setTextColor(ZMColorStyleSheet::textGrey34());
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    content->addSubview(m_titleLabel);

    m_phoneButton = ui::Button::create({width - 50, 5, 50, 35});
    m_phoneButton->setImage(imageWithName("phone_picker_indicator.png"));
    m_phoneButton->setBackgroundColor(gfx::Color::clear());
    m_phoneButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    m_phoneButton->addAction(
        [weak = rt::Weak<ui::View>(shared_from_this())](
            ui::Control&) {
            auto cell = std::static_pointer_cast<ZMInputTableViewCell>(weak.lock());
            if (!cell || !cell->type())
                return;
            if (auto delegate = cell->delegate())
                delegate->showContactPhonePicker(*cell->m_textField, cell->type());
        },
        ui::ControlEventTouchUpInside);
    content->addSubview(m_phoneButton);

    m_textField = ui::TextField::create({10, 36, width - 20, 20});
    m_textField->setPlaceholder("请输入。。。");
    m_textField->setFont(gfx::Font::boldSystemFont(10));
    m_textField->setTextColor(ZMColorStyleSheet::blueGrey());
    m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
    m_textField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    m_textField->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_textField->setDelegate(std::static_pointer_cast<ZMInputTableViewCell>(shared_from_this()));
    content->addSubview(m_textField);
}

void ZMInputTableViewCell::refreshDisplay() {
    auto node = std::static_pointer_cast<ZMCreateTradeNodeTypeInput>(type());
    m_titleLabel->setText(node->name());
    m_textField->setPlaceholder(node->placeholder().empty() ? kDefaultPlaceholder : node->placeholder());
    m_textField->setText(node->value());
    // The defaults are restored before the style is applied because a cell can be filled again:
    // after a date row the field would otherwise stay disabled and the arrow stay visible.
    m_phoneButton->setHidden(true);
    m_textField->setEnabled(true);
    m_textField->setKeyboardType(ui::KeyboardType::Default);
    setAccessoryType(ui::TableViewCellAccessoryType::None);
    switch (inputStyle(*node)) {
    case Style::Phone: {
        auto delegate = this->delegate();
        // Without a delegate there is nobody to open the picker, so the button stays hidden, as it
        // does when the delegate says it cannot.
        m_phoneButton->setHidden(!delegate || !delegate->canShowContactPhonePicker());
        m_textField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        break;
    }
    case Style::Number:
        m_textField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        break;
    case Style::Date:
        m_textField->setEnabled(false);
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    case Style::Plain:
        break;
    }
}

void ZMInputTableViewCell::textFieldDidBeginEditing(ui::TextField&) {}

// The node gets the text when editing ends, not with each keystroke, so until then it holds the
// older value.
void ZMInputTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
    // Even an empty text is the node's value: it is what the shopper left in the field.
    if (auto node = std::dynamic_pointer_cast<ZMCreateTradeNodeTypeInput>(type()))
        node->setValue(field.text());
}

// Giving up the focus ends the editing, and that is what stores the text through
// textFieldDidEndEditing().
std::optional<bool> ZMInputTableViewCell::textFieldShouldReturn(ui::TextField& field) {
    (void)field.resignFirstResponder();
    return true;
}

void ZMChoiceTableViewCell::refreshDisplay() {
    const auto& node = type();
    textLabel()->setText(node->name());
    detailTextLabel()->setText(choiceText(node));
    detailTextLabel()->setFont(ZMFontStyleSheet::bolderFontOf14());
    // A cascade has the arrow in any case; the other three kinds need at least one cell to choose
    // from.
    const bool arrow = node->kind() == Kind::Cascade || hasChoices(*node);
    setAccessoryType(arrow ? ui::TableViewCellAccessoryType::DisclosureIndicator : ui::TableViewCellAccessoryType::None);
}

void ZMNameTableViewCell::refreshDisplay() {
    const auto& node = type();
    textLabel()->setText(node->kind() == Kind::Hidden ? std::string() : node->name());
    // Both start from none and are applied once at the end, so a reused cell loses the check mark,
    // arrow or highlight of the row it showed before.
    auto accessory = ui::TableViewCellAccessoryType::None;
    auto selection = ui::TableViewCellSelectionStyle::None;
    switch (node->kind()) {
    case Kind::Cell:
        if (std::static_pointer_cast<ZMCreateTradeNodeTypeCell>(node)->selected())
            accessory = ui::TableViewCellAccessoryType::Checkmark;
        break;
    case Kind::Label: {
        const auto* feature = dynamic_cast<const ZMCreateTradeFeatureLabel*>(node->feature().get());
        // A label row gets the arrow and the blue highlight when its feature has a description,
        // otherwise neither. A link gets the arrow alone.
        if (feature && !feature->desc().empty()) {
            accessory = ui::TableViewCellAccessoryType::DisclosureIndicator;
            selection = ui::TableViewCellSelectionStyle::Blue;
        }
        break;
    }
    case Kind::Link:
        accessory = ui::TableViewCellAccessoryType::DisclosureIndicator;
        break;
    default:
        break;
    }
    setAccessoryType(accessory);
    setSelectionStyle(selection);
}

void ZMImageTableViewCell::build() {
    ZMCreateTradeTableViewCell::build();
    const double height = bounds().height();
    // The picture starts as a square as high as the cell, for example 40 by 40 at x 20, and its
    // mask then stretches it with the row.
    m_picture = HTTPImageView::create({20, 0, height, height});
    m_picture->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_picture->setContentMode(gfx::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture of another shape reach past the frame, so without clipping it
    // would cover its neighbours.
    m_picture->setClipsToBounds(true);
    contentView()->addSubview(m_picture);
}

void ZMImageTableViewCell::refreshDisplay() {
    m_picture->setUrl(std::static_pointer_cast<ZMCreateTradeNodeTypeUrl>(type())->url());
}

// --- check code ---

rt::Ref<ZMCheckCodeTableItem> ZMCheckCodeTableItem::itemWithCheckCode(std::string url) {
    auto item = rt::Ref<ZMCheckCodeTableItem>(new ZMCheckCodeTableItem());
    item->checkCodeUrl = std::move(url);
    return item;
}

rt::Ref<ui::TableItemCell> ZMCheckCodeTableItem::makeCell() const {
    return ZMCheckCodeTableItemCell::create(cellIdentifier());
}

rt::Ref<ZMCheckCodeTableItemCell> ZMCheckCodeTableItemCell::create(std::string identifier) {
    auto cell = ui::makeRef<ZMCheckCodeTableItemCell>(std::move(identifier));
    cell->setUp();
    cell->build();
    return cell;
}

// Creates the four views without frames, since layoutSubviews() places them from the content
// view's width.
void ZMCheckCodeTableItemCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& content = contentView();
    m_picture = ui::URLImageView::create();
    m_picture->setBackgroundColor(gfx::Color::clear());
    content->addSubview(m_picture);
    m_refreshButton = ui::Button::create();
    m_refreshButton->setImage(imageWithName("checkcode_refresh_button.png"));
    m_refreshButton->setBackgroundColor(gfx::Color::clear());
    m_refreshButton->addAction(
        [weak = rt::Weak<ui::View>(shared_from_this())](ui::Control&) {
            if (auto cell = std::static_pointer_cast<ZMCheckCodeTableItemCell>(weak.lock()))
                cell->refreshButtonClicked();
        },
        ui::ControlEventTouchUpInside);
    content->addSubview(m_refreshButton);
    m_label = clearLabel({}, ZMFontStyleSheet::bolderFontOf12());
    m_label->setText(kPrompt);
    m_label->setTextColor(gfx::Color::black());
    content->addSubview(m_label);
    m_textField = ui::TextField::create();
    m_textField->setBackground(imageWithName("checkcode_input_background.png"));
    m_textField->setReturnKeyType(ui::ReturnKeyType::Done);
    m_textField->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    m_textField->setDelegate(std::static_pointer_cast<ZMCheckCodeTableItemCell>(shared_from_this()));
    content->addSubview(m_textField);
    addLines(ZMColorStyleSheet::colorOfWhite221());
}

void ZMCheckCodeTableItemCell::layoutSubviews() {
    ZMLinedTableItemCell::layoutSubviews();
    // Starts at the left edge of a centred block 250 wide. At a width of 320 x is 35: the picture
    // runs from 35 to 151 and the button from 153 to 249; below them, from y 70, the label runs
    // from 35 to 155 and the field from 155 to 267.
    const double x = (contentView()->bounds().width() - 250) / 2;
    m_picture->setFrame({x, 18, 116, 42});
    const gfx::Rect picture = m_picture->frame();
    m_refreshButton->setFrame({picture.maxX() + 2, picture.y(), 96, 42});
    m_label->setFrame({x, picture.maxY() + 10, 120, 42});
    const gfx::Rect label = m_label->frame();
    m_textField->setFrame({label.maxX(), label.y(), 112, 44});
}

void ZMCheckCodeTableItemCell::setObject(const rt::Ref<ui::TableItem>& item) {
    ui::TableItemCell::setObject(item);
    if (auto code = std::dynamic_pointer_cast<ZMCheckCodeTableItem>(item))
        m_picture->setUrlPath(code->checkCodeUrl);
}

void ZMCheckCodeTableItemCell::refreshButtonClicked() {
    const std::string url = m_picture->urlPath();
    if (url.empty())
        return;
    // The address stays the same for a new code, so the cached picture has to go first; otherwise
    // reload() could bring the old one back.
    ui::URLCache::shared()->removeURL(url, true);
    m_picture->setImage(nullptr);
    m_picture->reload();
}

void ZMCheckCodeTableItemCell::textFieldDidBeginEditing(ui::TextField& field) {
    if (auto delegate = this->delegate())
        delegate->checkCodeDidBeginEditing(field);
}

// The cell keeps no copy of the code: the field goes to the delegate, and without one the text is
// in the field alone.
void ZMCheckCodeTableItemCell::textFieldDidEndEditing(ui::TextField& field) {
    if (auto delegate = this->delegate())
        delegate->checkCodeDidEndEditing(field);
}

std::optional<bool> ZMCheckCodeTableItemCell::textFieldShouldReturn(ui::TextField& field) {
    (void)field.resignFirstResponder();
    return true;
}

// --- secure-pay tip ---

rt::Ref<ZMSorvanTipTableItem> ZMSorvanTipTableItem::itemWithDefaultImage(std::string defaultImage, std::string imageUrl) {
    auto item = rt::Ref<ZMSorvanTipTableItem>(new ZMSorvanTipTableItem());
    item->defaultImage = std::move(defaultImage);
    item->imageUrl = std::move(imageUrl);
    return item;
}

rt::Ref<ui::TableItemCell> ZMSorvanTipTableItem::makeCell() const {
    return ZMSorvanTipTableViewCell::create(cellIdentifier());
}

rt::Ref<ZMSorvanTipTableViewCell> ZMSorvanTipTableViewCell::create(std::string identifier) {
    auto cell = ui::makeRef<ZMSorvanTipTableViewCell>(std::move(identifier));
    cell->setUp();
    cell->m_picture = ui::URLImageView::create(cell->bounds());
    cell->contentView()->addSubview(cell->m_picture);
    return cell;
}

void ZMSorvanTipTableViewCell::setObject(const rt::Ref<ui::TableItem>& item) {
    ui::TableItemCell::setObject(item);
    auto tip = std::dynamic_pointer_cast<ZMSorvanTipTableItem>(item);
    if (!tip)
        return;
    // The default picture is set before the address, so it is in place when loading begins. It is
    // looked up through the cache by an address of its own.
    m_picture->setDefaultImage(ui::URLCache::shared()->imageForURL(tip->defaultImage));
    m_picture->setUrlPath(tip->imageUrl);
}

// --- address ---

rt::Ref<ZMShippingAddressItem> ZMShippingAddressItem::create(rt::Ref<ZMShippingAddress> address) {
    auto item = rt::Ref<ZMShippingAddressItem>(new ZMShippingAddressItem());
    item->address = std::move(address);
    return item;
}

rt::Ref<ui::TableItemCell> ZMShippingAddressItem::makeCell() const {
    return ZMCreateTradeAddressCell::create(cellIdentifier());
}

rt::Ref<ZMCreateTradeAddressCell> ZMCreateTradeAddressCell::create(std::string identifier) {
    auto cell = ui::makeRef<ZMCreateTradeAddressCell>(std::move(identifier));
    cell->setUp();
    // This title holds until an item with an address comes; setObject() then puts the recipient
    // and region in its place.
    cell->textLabel()->setText(kTitle);
    cell->textLabel()->setBackgroundColor(gfx::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->detailTextLabel()->setBackgroundColor(gfx::Color::clear());
    cell->detailTextLabel()->setFont(gfx::Font::systemFont(10));
    cell->detailTextLabel()->setTextColor(ZMColorStyleSheet::grey153());
    cell->addLines(ZMColorStyleSheet::colorOfWhite221());
    return cell;
}

void ZMCreateTradeAddressCell::setObject(const rt::Ref<ui::TableItem>& item) {
    ui::TableItemCell::setObject(item);
    auto row = std::dynamic_pointer_cast<ZMShippingAddressItem>(item);
    if (!row || !row->address)
        return;
    const ZMShippingAddress& address = *row->address;
    textLabel()->setFont(ZMFontStyleSheet::bolderFontOf14());
    // A space follows the name, while province, city and area run together without one, as Chinese
    // addresses are usually written: 浙江省杭州市西湖区.
    textLabel()->setText(address.fullName() + " " + address.province() + address.city() + address.area());
    detailTextLabel()->setText(address.addressDetail());
}

// --- postage ---

rt::Ref<ZMPostageItem> ZMPostageItem::create(rt::Ref<ZMKgwPostageModel> postage) {
    auto item = rt::Ref<ZMPostageItem>(new ZMPostageItem());
    item->postage = std::move(postage);
    return item;
}

rt::Ref<ui::TableItemCell> ZMPostageItem::makeCell() const { return ZMPostageTableViewCell::create(cellIdentifier()); }

rt::Ref<ZMPostageTableViewCell> ZMPostageTableViewCell::create(std::string identifier) {
    auto cell = ui::makeRef<ZMPostageTableViewCell>(std::move(identifier));
    cell->setUp();
    cell->textLabel()->setText(kTitle);
    cell->textLabel()->setFont(ZMFontStyleSheet::bolderFontOf14());
    cell->textLabel()->setBackgroundColor(gfx::Color::clear());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->detailTextLabel()->setBackgroundColor(gfx::Color::clear());
    cell->detailTextLabel()->setFont(ZMFontStyleSheet::bolderFontOf14());
    cell->detailTextLabel()->setTextColor(ZMColorStyleSheet::blueGrey());
    cell->contentView()->setBackgroundColor(ZMColorStyleSheet::colorOfWhite249());
    cell->addLines(ZMColorStyleSheet::colorOfWhite221());
    return cell;
}

// A description of 快递 and a price of 10.00 give 快递:10.00元. The price is joined as it stands,
// without rounding.
std::string ZMPostageTableViewCell::postageText(const ZMKgwPostageModel& postage) {
    return postage.desc() + ":" + postage.price() + "元";
}

void ZMPostageTableViewCell::setObject(const rt::Ref<ui::TableItem>& item) {
    ui::TableItemCell::setObject(item);
    auto row = std::dynamic_pointer_cast<ZMPostageItem>(item);
    if (!row || !row->postage)
        return;
    setBackgroundColor(ZMColorStyleSheet::colorOfWhite249());
    textLabel()->setText(kTitle);
    detailTextLabel()->setText(postageText(*row->postage));
}

// --- totals bar ---

ui::Ref<ZMAuctionSummaryView> ZMAuctionSummaryView::create(gfx::Rect frame) {
    return ui::makeRef<ZMAuctionSummaryView>(frame);
}

void ZMAuctionSummaryView::setKeysAndValues(std::vector<std::string> keys, std::vector<std::string> values) {
    m_keys = std::move(keys);
    m_values = std::move(values);
    // The old labels are taken out of the view before the lists are cleared; dropping the
    // references alone would leave them on screen, since the view holds its children too.
    for (const auto& label : m_keyLabels)
        label->removeFromSuperview();
    for (const auto& label : m_valueLabels)
        label->removeFromSuperview();
    m_keyLabels.clear();
    m_valueLabels.clear();
    const double width = bounds().width();
    // Moves the bar to the origin of its parent and takes the height from barHeight(), keeping the
    // width. A caller who had placed it elsewhere has to do so again after this call.
    setFrame({0, 0, width, barHeight()});
    // Created once and kept for later calls. It goes in before the first label, so it stays behind
    // the labels that each call adds.
    if (!m_background) {
        m_background = ui::ImageView::create(bounds());
        m_background->setImage(imageWithName("cartList_totalView_bg"));
        m_background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        addSubview(m_background);
    }
    m_background->setFrame(bounds());
    setBackgroundColor(gfx::Color::rgba(254 / 255.0, 248 / 255.0, 224 / 255.0));
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        // Rows are 22 apart and 20 high: y is 5, 27 and 49 for the first three. Key and value
        // share this frame, one aligned left and one right, which works because both labels have a
        // clear background.
        const gfx::Rect frame{10, 5 + 22.0 * static_cast<double>(i), width - 20, 20};
        auto key = clearLabel(frame, ZMFontStyleSheet::bolderFontOf14());
        key->setTextColor(gfx::Color::rgba(156 / 255.0, 148 / 255.0, 132 / 255.0));
        key->setText(m_keys[i]);
        auto value = clearLabel(frame, ZMFontStyleSheet::bolderFontOf14());
        value->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        value->setTextAlignment(ui::TextAlignment::Right);
        value->setTextColor(ZMColorStyleSheet::orangeColor());
        // Keys decide the number of rows: with three keys and two values the third amount is
        // blank, and values beyond the keys get no label.
        value->setText(i < m_values.size() ? m_values[i] : std::string());
        addSubview(key);
        addSubview(value);
        m_keyLabels.push_back(key);
        m_valueLabels.push_back(value);
    }
    setNeedsLayout();
}

gfx::Size ZMAuctionSummaryView::sizeThatFits(gfx::Size) const { return {bounds().width(), barHeight()}; }

ui::Ref<ui::Label> ZMAuctionSummaryView::keyLabelOfIndex(long index) const {
    // A negative index is turned away before the cast to unsigned, and one past the end gives
    // null, so callers have to check the result.
    return index >= 0 && static_cast<std::size_t>(index) < m_keyLabels.size() ? m_keyLabels[index] : nullptr;
}

ui::Ref<ui::Label> ZMAuctionSummaryView::valueLabelOfIndex(long index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_valueLabels.size() ? m_valueLabels[index] : nullptr;
}

ui::Ref<ui::Label> ZMAuctionSummaryView::labelForKey(const std::string& key) const {
    // With equal keys the first row wins. The position in m_keys is also the label's index,
    // because setKeysAndValues() makes one label per key in the same order.
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    return found == m_keys.end() ? nullptr : keyLabelOfIndex(found - m_keys.begin());
}

ui::Ref<ui::Label> ZMAuctionSummaryView::labelForValue(const std::string& value) const {
    // Several rows may have been given the same amount, and then the label of the first one is
    // returned.
    const auto found = std::find(m_values.begin(), m_values.end(), value);
    return found == m_values.end() ? nullptr : valueLabelOfIndex(found - m_values.begin());
}

// Changes one text in place and leaves the rest of the bar alone. An unknown key is ignored; a new
// row needs setKeysAndValues().
void ZMAuctionSummaryView::setValueForKey(const std::string& value, const std::string& key) {
    const auto found = std::find(m_keys.begin(), m_keys.end(), key);
    if (found == m_keys.end())
        return;
    if (auto label = valueLabelOfIndex(found - m_keys.begin()))
        label->setText(value);
}

}  // namespace zm
