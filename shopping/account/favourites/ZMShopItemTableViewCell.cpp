/*
 * Lays out and fills the row of one shop. create builds the parts once, and setShop then refills
 * them each time the cell is reused, so refreshDisplay must overwrite whatever the last shop left.
 * Only the business label is sized again with each shop, as its text varies in length.
 */
#include "shopping/account/favourites/ZMShopItemTableViewCell.h"

#include "models/ZMShop.h"
#include "models/ZMUserCredit.h"
#include "models/ZMWapShop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/graphics/Font.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"

#include <algorithm>

namespace zm {
namespace {
constexpr double kTextLeft = 96;
// The 96 on the left plus 12 on the right: a row 320 wide has text 212 wide, ending at 308.
constexpr double kTextInset = 108;  // the text column's width is the row's less this
constexpr double kKeyBizHeight = 32;
constexpr double kGradeWidth = 100;
}  // namespace

ZMShopItemTableViewCell::ZMShopItemTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

// The constructor leaves the parts null and refreshDisplay uses them unchecked, so build must run
// before the first setShop.
ui::Ref<ZMShopItemTableViewCell> ZMShopItemTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<ZMShopItemTableViewCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

void ZMShopItemTableViewCell::build() {
    setBounds({0, 0, bounds().width(), kHeight});
    auto selected = ui::ImageView::create(bounds());
    selected->setImage(imageWithName("auction_cell_selected_bg"));
    setSelectedBackgroundView(selected);
    const double width = bounds().width();
    m_iconView = HTTPImageView::create({8, 6, 80, 80});
    m_iconView->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_iconView->layer().cornerRadius = 8;
    m_iconView->setClipsToBounds(true);
    m_titleLabel = ui::Label::create({kTextLeft, 8, width - kTextInset, 20});
    m_titleLabel->setFont(gfx::Font::systemFont(14));
    // The nick ends where the grade picture (100 wide, its marks at the left) begins.
    m_sellerLabel = ui::Label::create({kTextLeft, 32, width - kTextInset - kGradeWidth, 18});
    m_sellerLabel->setFont(gfx::Font::systemFont(12));
    // In a row 320 wide the nick runs from 96 to 208 and this picture from 210 to 310. The
    // flexible left margin keeps it at the right edge when the row's width changes.
    m_sellerGradeView = ui::ImageView::create({width - 110, 37, kGradeWidth, 9});
    m_sellerGradeView->setContentMode(gfx::ContentMode::Right);
    m_sellerGradeView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    m_shopKeyBizLabel = ui::Label::create({kTextLeft, 52, width - kTextInset, kKeyBizHeight});
    m_shopKeyBizLabel->setFont(gfx::Font::systemFont(12));
    m_shopKeyBizLabel->setTextColor(gfx::Color::white(0.3));
    m_shopKeyBizLabel->setNumberOfLines(0);
    for (const auto& label : {m_titleLabel, m_sellerLabel, m_shopKeyBizLabel}) {
        label->setBackgroundColor(gfx::Color::clear());
        label->setHighlightedTextColor(gfx::Color::white(1));
        label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    }
    for (const ui::Ref<ui::View>& part : std::initializer_list<ui::Ref<ui::View>>{
             m_iconView, m_titleLabel, m_sellerLabel, m_sellerGradeView, m_shopKeyBizLabel})
        contentView()->addSubview(part);
}

void ZMShopItemTableViewCell::setShop(const rt::Ref<ZMShop>& shop) {
    m_shop = shop;
    refreshDisplay();
}

void ZMShopItemTableViewCell::refreshDisplay() {
    if (!m_shop)
        return;
    // A row shown again with the same shop keeps its loaded picture.
    if (m_iconView->url() != m_shop->pic_path()) {
        // A reused cell still holds another shop's picture, so the placeholder replaces it before
        // the new one is requested.
        m_iconView->setImage(placeHolderForSize({80, 80}));
        m_iconView->setUrl(m_shop->pic_path());
    }
    m_titleLabel->setText(m_shop->title());
    m_sellerLabel->setText("掌柜: " + m_shop->nick());
    // Only a ZMWapShop can carry the mall mark; for other shops the cast gives null and the
    // seller's grade is shown.
    const auto* searched = dynamic_cast<const ZMWapShop*>(m_shop.get());
    m_sellerGradeView->setImage(searched && searched->isMallShop()
                                    ? imageWithName("auction_icon_mall")
                                    : imageWithName(ZMUserCredit::gradeImageIsBuyer(
                                          static_cast<int>(m_shop->sellerGrade()), false)));
    // "a,b" becomes "主营宝贝: a b"; with no business the label is emptied, prefix included.
    const std::string business = m_shop->keyBiz();
    m_shopKeyBizLabel->setText(business.empty() ? std::string()
                                                : "主营宝贝: " + fnd::stringByReplacingOccurrencesOfString(business, ",", " "));
    const double width = bounds().width() - kTextInset;
    // The label shrinks to its text, so a single line sits at the top instead of in the middle of
    // a taller box. The cap of 32 ends it at 86 at the latest, inside the row's 92.
    const double fitted = m_shopKeyBizLabel->sizeThatFits({width, kKeyBizHeight}).height;
    m_shopKeyBizLabel->setFrame({kTextLeft, 54, width, std::min(fitted, kKeyBizHeight)});
}

}  // namespace zm
