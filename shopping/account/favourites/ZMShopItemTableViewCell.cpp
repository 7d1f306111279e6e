#include "shopping/account/favourites/ZMShopItemTableViewCell.h"

#include "models/ZMShop.h"
#include "models/ZMUserCredit.h"
#include "platform/graphics/Font.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"

namespace zm {

ZMShopItemTableViewCell::ZMShopItemTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

ui::Ref<ZMShopItemTableViewCell> ZMShopItemTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<ZMShopItemTableViewCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

void ZMShopItemTableViewCell::build() {
    setBackgroundColor(gfx::Color::white(1));
    m_picture = HTTPImageView::create({10, 11, 70, 70});
    m_picture->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_picture->setImage(placeHolderForSize({70, 70}));
    m_title = ui::Label::create({90, 14, 200, 20});
    m_title->setFont(gfx::Font::boldSystemFont(15));
    m_nick = ui::Label::create({90, 40, 200, 18});
    m_nick->setFont(gfx::Font::systemFont(13));
    m_nick->setTextColor(gfx::Color::white(0.45));
    m_grade = ui::ImageView::create({90, 64, 100, 10});
    m_grade->setContentMode(gfx::ContentMode::TopLeft);
    for (const ui::Ref<ui::View>& part :
         std::initializer_list<ui::Ref<ui::View>>{m_picture, m_title, m_nick, m_grade})
        contentView()->addSubview(part);
    for (const auto& label : {m_title, m_nick})
        label->setBackgroundColor(gfx::Color::clear());
}

void ZMShopItemTableViewCell::setShop(const rt::Ref<ZMShop>& shop) {
    if (!shop)
        return;
    m_title->setText(shop->title());
    m_nick->setText("掌柜: " + shop->nick());
    m_picture->setImage(placeHolderForSize({70, 70}));
    if (!shop->pic_path().empty())
        m_picture->setUrl(shop->pic_path());
    m_grade->setImage(imageWithName(ZMUserCredit::gradeImageIsBuyer(static_cast<int>(shop->sellerGrade()), false)));
}

}  // namespace zm
