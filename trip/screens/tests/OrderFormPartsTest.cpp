// The booking steps' small parts: the input cell's field placement, the last contact person's store and the
// label that strikes an old price through.

#include "TripScreenTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"
#include "shell/common/SmallViews.h"
#include "trip/screens/UILabelStrikeThrough.h"
#include "trip/screens/ZMInputCell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tripscreentest {
namespace {

using zm::ZMContactPersonUtil;
using zm::ZMInputCell;

using OrderFormPartsTest = TripScreenTest;

TEST_F(OrderFormPartsTest, InputFieldStartsAfterTheTitleAndIsCentred) {
    // The two heights test the rounding: (44 - 24) / 2 is exactly 10, while (51 - 24) / 2 = 13.5
    // goes up to 14. The empty title has no width, so the field starts 10 after the label's own
    // left edge.
    const std::pair<const char*, double> cases[] = {{"联系人姓名", 44}, {"电话", 51}, {"", 44}};
    for (const auto& [title, height] : cases) {
        SCOPED_TRACE(title);
        auto cell = ZMInputCell::create(ui::TableViewCellStyle::Default, "contactNameCell");
        cell->textLabel()->setText(title);
        cell->setFrame({0, 0, 320, height});
        // The field is placed during layout, from the title and the cell's size, so both are set
        // first and the layout is forced before the frames are read.
        cell->layoutIfNeeded();
        const auto& label = *cell->textLabel();
        const double titleEnd = label.frame().x() + gfx::sizeWithFont(title, label.font()).width;
        const gfx::Rect field = cell->textView()->frame();
        EXPECT_DOUBLE_EQ(field.x(), titleEnd + 10);
        EXPECT_DOUBLE_EQ(field.y(), std::ceil((height - 24) / 2));
        // The right edge stays 20 short of the cell's 320, so a longer title narrows the field
        // instead of pushing it out.
        EXPECT_DOUBLE_EQ(field.maxX(), 300);
        EXPECT_DOUBLE_EQ(field.height(), 24);
    }
    auto cell = ZMInputCell::create(ui::TableViewCellStyle::Default, "contactPhoneCell");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(cell->textView()->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(cell->textView()->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    EXPECT_EQ(cell->textView()->font().pointSize(), 18);
}

TEST_F(OrderFormPartsTest, ContactStoreKeepsWhatAnEmptyValueWouldClear) {
    // Both values must be absent at the start, so the test depends on a store that no earlier test
    // has filled.
    EXPECT_FALSE(ZMContactPersonUtil::latestContactPerson());
    EXPECT_FALSE(ZMContactPersonUtil::latestContactPhone());
    ZMContactPersonUtil::update("张三", "13900000000");
    // Name and phone are stored independently: an empty one is skipped and the other is still
    // written. After the third update the pair therefore holds the newest name with the phone of
    // the second.
    ZMContactPersonUtil::update("", "13911112222");
    EXPECT_EQ(ZMContactPersonUtil::latestContactPerson(), "张三") << "an empty name keeps the stored one";
    EXPECT_EQ(ZMContactPersonUtil::latestContactPhone(), "13911112222");
    ZMContactPersonUtil::update("李四", "");
    EXPECT_EQ(ZMContactPersonUtil::latestContactPerson(), "李四");
    EXPECT_EQ(ZMContactPersonUtil::latestContactPhone(), "13911112222") << "an empty phone keeps the stored one";
    // The value is also read under its literal key, because contacts already saved on a device
    // would no longer be found if the key changed.
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("KEY_LATEST_CONTACT_PERSON_NAME"), "李四");
}

TEST_F(OrderFormPartsTest, StrikeThroughCrossesTheEstimatedTextWidthAtHalfHeight) {
    const std::pair<bool, bool> cases[] = {{false, false}, {true, false}, {true, true}};  // strike, white
    for (const auto& [strike, white] : cases) {
        SCOPED_TRACE(std::to_string(strike) + std::to_string(white));
        // Three characters of 12 points: about 20.9 points of line at y 10 (half of 20). The text is drawn in
        // the background's colour so that only the line shows.
        const gfx::Color back = white ? gfx::Color::black() : gfx::Color::whiteColor();
        auto label = zm::UILabelStrikeThrough::create({0, 0, 80, 20});
        // Both flags are off in a new label; a plain label must draw no line until asked.
        EXPECT_FALSE(label->isWithStrikeThrough());
        EXPECT_FALSE(label->isWhite());
        label->setBackgroundColor(back);
        label->setTextColor(back);
        label->setFont(gfx::Font::systemFont(12));
        label->setText("原价:");
        label->setIsWithStrikeThrough(strike);
        label->setIsWhite(white);
        // The label is drawn into an image because the line has no view or frame of its own to
        // check; only the pixels show it.
        auto image = zm::captureAsImage(*label);
        ASSERT_TRUE(image.ok());
        const gfx::Image& picture = *image.value();
        // Pixels are packed with red in the top byte and opacity in the lowest, so these are
        // opaque black and opaque white.
        const std::uint32_t background = white ? 0x000000FFu : 0xFFFFFFFFu;
        // The one-point line straddles rows 9 and 10.
        const std::uint32_t onLine = picture.pixelAt(10, 10), red = onLine >> 24;
        EXPECT_EQ(picture.pixelAt(10, 4), background) << "above the line";
        // x 30 is beyond the text's 20.9 points but well inside the label's 80, so a line drawn
        // across the whole label would fail here.
        EXPECT_EQ(picture.pixelAt(30, 10), background) << "past the estimated width";
        if (!strike) {
            EXPECT_EQ(onLine, background);
        } else if (white) {
            EXPECT_GT(red, 0x40u) << "a white line on black";
        } else {
            EXPECT_LT(red, 0xE0u) << "a translucent black line on white";
        }
    }
}

}  // namespace
}  // namespace tripscreentest
