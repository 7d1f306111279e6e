// The order form's companions: the input cell's field placement and the last contact person's store.

#include "TripScreenTestSupport.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"
#include "trip/screens/ZMInputCell.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tripscreentest {
namespace {

using zm::ZMContactPersonUtil;
using zm::ZMInputCell;

using OrderFormPartsTest = TripScreenTest;

TEST_F(OrderFormPartsTest, InputFieldStartsAfterTheTitleAndIsCentred) {
    const std::pair<const char*, double> cases[] = {{"联系人姓名", 44}, {"电话", 51}, {"", 44}};
    for (const auto& [title, height] : cases) {
        SCOPED_TRACE(title);
        auto cell = ZMInputCell::create(ui::TableViewCellStyle::Default, "contactNameCell");
        cell->textLabel()->setText(title);
        cell->setFrame({0, 0, 320, height});
        cell->layoutIfNeeded();
        const auto& label = *cell->textLabel();
        const double titleEnd = label.frame().x() + gfx::sizeWithFont(title, label.font()).width;
        const gfx::Rect field = cell->textView()->frame();
        EXPECT_DOUBLE_EQ(field.x(), titleEnd + 10);
        EXPECT_DOUBLE_EQ(field.y(), std::ceil((height - 24) / 2));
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
    EXPECT_FALSE(ZMContactPersonUtil::latestContactPerson());
    EXPECT_FALSE(ZMContactPersonUtil::latestContactPhone());
    ZMContactPersonUtil::update("张三", "13900000000");
    ZMContactPersonUtil::update("", "13911112222");
    EXPECT_EQ(ZMContactPersonUtil::latestContactPerson(), "张三") << "an empty name keeps the stored one";
    EXPECT_EQ(ZMContactPersonUtil::latestContactPhone(), "13911112222");
    ZMContactPersonUtil::update("李四", "");
    EXPECT_EQ(ZMContactPersonUtil::latestContactPerson(), "李四");
    EXPECT_EQ(ZMContactPersonUtil::latestContactPhone(), "13911112222") << "an empty phone keeps the stored one";
    EXPECT_EQ(fnd::UserDefaults::standardUserDefaults().stringForKey("KEY_LATEST_CONTACT_PERSON_NAME"), "李四");
}

}  // namespace
}  // namespace tripscreentest
