#pragma once
// A row of the scan history: the record's picture, title, age and prices (or its link), 90 points high.

#include "scanner/screens/FennixResult.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>

namespace zm {

class HTTPImageView;

class FennixHistoryCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 90;
    static ui::Ref<FennixHistoryCell> create(std::string reuseIdentifier);
    std::string className() const override { return "FennixHistoryCell"; }

    const rt::Ref<FennixResult>& item() const { return m_item; }
    // The same record again changes nothing.
    void setItem(const rt::Ref<FennixResult>& item);
    // The age of a "yyyy-MM-dd HH:mm:ss" stamp: "刚刚" within a minute either way, minutes, hours from an
    // hour, days from a day; none for a stamp that does not read.
    static std::optional<std::string> convertDate(const std::string& timeStamp);

    const ui::Ref<HTTPImageView>& pictureView() const { return m_imageView; }
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::Label>& timeStampLabel() const { return m_timeStampLabel; }
    const ui::Ref<ui::Label>& offlineLabel() const { return m_offlineLabel; }
    const ui::Ref<ui::Label>& onlineLabel() const { return m_onlineLabel; }

protected:
    FennixHistoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    void build();
    void layOut();

    rt::Ref<FennixResult> m_item;
    ui::Ref<HTTPImageView> m_imageView;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::Label> m_timeStampLabel;
    ui::Ref<ui::Label> m_offlineLabel;
    ui::Ref<ui::Label> m_onlineLabel;
    ui::Ref<ui::ImageView> m_indicatorView;
    ui::Ref<ui::ImageView> m_timeIconView;
};

}  // namespace zm
