/*
 * Provides a table cell whose text field is fitted to its title at each layout, and a small store
 * that remembers contact details between uses. The cell creates its field without a size, so the
 * field has no usable frame until layoutSubviews has run.
 */
#include "trip/screens/ZMInputCell.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"

#include <cmath>

namespace zm {

ui::Ref<ZMInputCell> ZMInputCell::create(ui::TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMInputCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The toolkit's fields never autocorrect.
    cell->m_textView = ui::TextField::create({});
    cell->m_textView->setFont(gfx::Font::systemFont(18));
    cell->m_textView->setTextAlignment(ui::TextAlignment::Right);
    cell->m_textView->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    cell->contentView()->addSubview(cell->m_textView);
    return cell;
}

void ZMInputCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const auto& title = *textLabel();
    const double titleEnd = title.frame().x() + gfx::sizeWithFont(title.text(), title.font()).width;
    m_textView->setFrame({titleEnd + 10, std::ceil((bounds().height() - 24) / 2), 300 - titleEnd - 10, 24});
}

std::optional<std::string> ZMContactPersonUtil::latestContactPerson() {
    return fnd::UserDefaults::standardUserDefaults().stringForKey(kNameKey);
}

std::optional<std::string> ZMContactPersonUtil::latestContactPhone() {
    return fnd::UserDefaults::standardUserDefaults().stringForKey(kPhoneKey);
}

// An empty name with a new phone leaves the earlier name paired with that phone. The result of
// synchronize is dropped, so callers don't learn of a failed write.
void ZMContactPersonUtil::update(const std::string& name, const std::string& phone) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    if (!name.empty())
        defaults.setObjectForKey(fnd::Value(name), kNameKey);
    if (!phone.empty())
        defaults.setObjectForKey(fnd::Value(phone), kPhoneKey);
    (void)defaults.synchronize();
}

}  // namespace zm
