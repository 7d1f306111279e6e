#pragma once
// A row of the group-buy screen's list mode: a status badge, the picture, the name, the price with the
// struck-through original price after it, and the discount and saving.

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

class HTTPImageView;
class UIDeleteLineLabel;
class ZMMrfItem;

class ZMMrfItemViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr double kRowHeight = 120;
    static ui::Ref<ZMMrfItemViewCell> create(std::string reuseIdentifier);
    std::string className() const override { return "ZMMrfItemViewCell"; }

    const rt::Ref<ZMMrfItem>& mrfItem() const { return m_mrfItem; }
    // The item shown already changes nothing.
    void setMrfItem(const rt::Ref<ZMMrfItem>& item);
    void refreshDisplay();
    // "mrf_item_status_<colour>": gray when sold out or ended, skyblue with a chance left, green before the
    // sale, orange on sale and for an unknown status.
    void refreshStatusImage();
    static std::string statusImageName(int status);

    const ui::Ref<ui::ImageView>& statusImageView() const { return m_statusImage; }
    const ui::Ref<ui::Label>& statusLabel() const { return m_statusLabel; }
    const ui::Ref<HTTPImageView>& pictureView() const { return m_picture; }
    const ui::Ref<ui::Label>& nameLabel() const { return m_nameLabel; }
    const ui::Ref<ui::Label>& priceLabel() const { return m_priceLabel; }
    const ui::Ref<UIDeleteLineLabel>& originalPriceLabel() const { return m_originalPriceLabel; }
    const ui::Ref<ui::Label>& infoLabel() const { return m_infoLabel; }

protected:
    ZMMrfItemViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
        : TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    void loadView();

    rt::Ref<ZMMrfItem> m_mrfItem;
    ui::Ref<ui::ImageView> m_statusImage;
    ui::Ref<ui::Label> m_statusLabel;
    ui::Ref<HTTPImageView> m_picture;
    ui::Ref<ui::Label> m_nameLabel;
    ui::Ref<ui::Label> m_priceLabel;
    ui::Ref<UIDeleteLineLabel> m_originalPriceLabel;
    ui::Ref<ui::Label> m_infoLabel;
};

}  // namespace zm
