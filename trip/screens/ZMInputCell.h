#pragma once
// The order form's small companions: a cell with its title on the left and one text field filling the rest,
// and the store of the last contact person (name and phone, kept in the user defaults).

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <optional>
#include <string>

namespace zm {

class ZMInputCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMInputCell> create(ui::TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "ZMInputCell"; }

    const ui::Ref<ui::TextField>& textView() const { return m_textView; }
    // The field starts 10 after the title's one-line text and ends at x 300, 24 high, centred.
    void layoutSubviews() override;

  protected:
    ZMInputCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

  private:
    ui::Ref<ui::TextField> m_textView;
};

class ZMContactPersonUtil {
  public:
    static constexpr const char* kNameKey = "KEY_LATEST_CONTACT_PERSON_NAME";
    static constexpr const char* kPhoneKey = "KEY_LATEST_CONTACT_PERSON_PHONE";

    static std::optional<std::string> latestContactPerson();
    static std::optional<std::string> latestContactPhone();
    // Stores each of the two that is not empty (an empty one keeps what was stored), then synchronises.
    static void update(const std::string& name, const std::string& phone);
};

}  // namespace zm
