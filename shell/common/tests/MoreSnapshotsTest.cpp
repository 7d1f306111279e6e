/*
 * Builds a 320 by 480 page out of navigation bars, a label row, a cell, picture views, a tip and a
 * carousel, draws it once and reads the colours at a few points. The fixture's set-up runs first,
 * as it prepares the screen and gives the widgets the repository's pictures. The sample points are
 * chosen to fall inside known widgets, so moving a frame means moving its sample point too.
 */
#include "shell/common/Badges.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/common/SmallViews.h"
#include "shell/common/tests/ShellPictures.h"

#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using gfx::Color;

class CarouselCard : public ui::Label, public zm::ZMCarouselItemView {
public:
    // The constructor is protected; this friendship is what lets ui::makeRef reach it.
    friend struct ui::Access;
    static ui::Ref<CarouselCard> create() { return ui::makeRef<CarouselCard>(); }
    void setItem(const std::shared_ptr<rt::Object>& item) override { setText(item ? "商品" : ""); }

protected:
    CarouselCard() : ui::Label({}) {}
};

class MoreSnapshotsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ui::testing::ScreenTest::SetUp();
        useRepositoryBundle();
    }
};

// The widgets the other snapshots do not show, on one page.
TEST_F(MoreSnapshotsTest, TipsBarsRowsCellsPicturesAndCarousel) {
    auto root = ui::View::create({0, 0, 320, 480});
    root->setBackgroundColor(Color::whiteColor());

    auto orange = zm::UIOrangeNavigationBar::create({0, 0, 320, 44});
    orange->setBarStyle(ui::BarStyle::Black);
    root->addSubview(orange);
    auto blue = zm::UIQuilloNavigationBar::create({0, 44, 320, 44});
    root->addSubview(blue);

    std::vector<ui::Ref<ui::View>> labels;
    for (const char* text : {"¥59.00 ", "x3 ", "已发货"}) {
        auto label = ui::Label::create({0, 0, 0, 18});
        label->setFont(gfx::Font::systemFont(14));
        label->setText(text);
        labels.push_back(label);
    }
    auto row = zm::ZMSegmentLabelsLayout::create(labels);
    // Moves the row without touching the size that create gave it.
    row->setFrame({10, 96, row->frame().width(), row->frame().height()});
    root->addSubview(row);

    auto right = zm::ZMImageRightButton::create({180, 92, 130, 28});
    right->setTitle("综合排序");
    right->setTitleColor(Color::darkGray());
    // 8 x 8 pixels of four bytes each make the 256 bytes.
    right->setImage(gfx::Image::create(8, 8, std::vector<std::uint8_t>(256, 120)));
    root->addSubview(right);

    auto cell = zm::ZMGroupTableViewCell::create(ui::TableViewCellStyle::Default, "filter");
    cell->setFrame({0, 124, 320, 40});
    cell->textLabel()->setText("价格区间");
    root->addSubview(cell);

    auto thumbnail = zm::HTTPImageView::create({10, 176, 80, 80});
    thumbnail->setImage(thumbnail->placeHolder());
    root->addSubview(thumbnail);
    auto missing = zm::ZMURLImageView::create({100, 176, 80, 80});
    missing->setUrlString("::");
    missing->setUrlString("");
    root->addSubview(missing);

    auto tip = zm::ZMNoDataTipView::create({190, 176, 120, 120});
    tip->setTipImage(zm::emptyImageForSize({40, 40}));
    tip->tipLabel()->setText("没有内容");
    tip->tipLabel()->setFont(gfx::Font::systemFont(14));
    root->addSubview(tip);

    std::vector<ui::Ref<ui::View>> cards;
    for (int i = 0; i < 5; ++i) {
        auto card = CarouselCard::create();
        // The cards stand 200 apart, the carousel's width, with 4 points free on either side: x is
        // -196, 4, 204, 404 and 604, so card 1 fills the opening at offset 0.
        card->setFrame({(i - 1) * 200.0 + 4, 0, 192, 80});
        card->setTextAlignment(ui::TextAlignment::Center);
        card->setBackgroundColor(Color::rgb255(255, 240, 220));
        cards.push_back(card);
    }
    auto carousel = zm::ZMHorizontalScrollView::create({60, 330, 200, 80}, cards);
    root->addSubview(carousel);

    const zmshelltest::ShellPicture p(*root, "ShellTipsBarsRowsCarousel");
    ASSERT_TRUE(p.valid());
    EXPECT_GT(p.at(160, 20).r, 200) << "the orange bar";
    EXPECT_LT(p.at(160, 20).b, 100);
    EXPECT_GT(p.at(160, 60).b, 150) << "the blue bar";
    // The cell ends at 124 + 40 = 164, so y 163.5 is in its last point.
    EXPECT_LT(p.at(160, 163.5).r, 100) << "the cell's dark bottom line";
    EXPECT_LT(p.at(50, 216).r, 250) << "the placeholder picture";
    // The cards' green is 240 against 255 for the white page, so a limit of 250 tells a card from
    // bare page.
    EXPECT_LT(p.at(160, 370).g, 250) << "the carousel's middle card";
    EXPECT_GT(p.at(5, 370).g, 235) << "the neighbour card beside it, outside the scroll view";
}

}  // namespace
