/*
 * Lays out and fills the pages of a paged picture browser, four places to a page or one large one.
 * Once the view is constructed, loadView builds the places through addPlace, which adds a picture
 * and its label at the same index of two parallel lists. showPage cuts one page out of a list,
 * setItems keeps it and refreshDisplay pairs item i with place i, so a tap can be traced back from
 * the picture to its item by index.
 */
#include "shopping/search/category/HomeStrollListView.h"

#include "shell/common/SmallLabelsAndButtons.h"

#include "platform/ui/Label.h"

namespace zm {
namespace {

// The height the page places are laid out for; taller pages spread them out.
constexpr double kDesignHeight = 416;

}  // namespace

ui::Ref<HomeStrollListView> HomeStrollListView::initWithFrame(gfx::Rect frame) { return make<HomeStrollListView>(frame); }

// Runs only after construction, through make and loadView, because shared_from_this, which names
// the page as touch delegate, needs an owner to exist already.
void HomeStrollListView::addPlace(const gfx::Rect& pictureFrame, const gfx::Rect& labelFrame, double fontSize, int lines) {
    auto photo = SimplePhotoView::create(pictureFrame);
    photo->setCropAndFit(true);
    photo->setShowShadow(false);
    photo->setScaleEnabled(false);
    photo->layer().cornerRadius = 6;
    photo->layer().borderWidth = 1;
    photo->layer().borderColor = gfx::Color::white(212.0 / 255);
    photo->setClipsToBounds(true);
    photo->setBackgroundColor(gfx::Color::whiteColor());
    photo->setTouchDelegate(std::static_pointer_cast<HomeStrollListView>(shared_from_this()));
    auto label = ui::Label::create(labelFrame);
    label->setFont(gfx::Font::systemFont(fontSize));
    label->setNumberOfLines(lines);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(ui::TextAlignment::Center);
    addSubview(photo);
    addSubview(label);
    m_photoViews.push_back(photo);
    m_labels.push_back(label);
}

void HomeStrollListView::loadView() {
    const double height = bounds().size.height;
    for (std::size_t i = 0; i < maxItemsCount(); ++i) {
        const double column = static_cast<double>(i % 2);
        const double row = static_cast<double>(i / 2);
        const double x = column * 148 + 22;
        // The height beyond 416 is split into three equal gaps: above, between and below the rows.
        // At height 476 each gap is 20, so the rows start at 35 and 230; at 416 they start at 15
        // and 190.
        const double y = (height - kDesignHeight) / 3 * (row + 1) + row * 175 + 15;
        addPlace({x, y, 120, 120}, {x, y + 124, 128, 36}, 14, 2);
    }
}

std::string HomeStrollListView::itemPicSuffix(const std::string&) const {
    return AppExecEnvHelper::picUrlSuffixForSize(120, 250);
}

void HomeStrollListView::setItems(std::vector<rt::Ref<ZMWapItem>> items) {
    m_items = std::move(items);
    refreshDisplay();
}

void HomeStrollListView::showPage(const std::vector<rt::Ref<ZMWapItem>>& list, int page) {
    std::vector<rt::Ref<ZMWapItem>> shown;
    // Tested before the cast, since a negative page would wrap to a huge unsigned index. With ten
    // items, page 2 starts at 8 and shows items 8 and 9.
    if (page >= 0) {
        const std::size_t start = static_cast<std::size_t>(page) * maxItemsCount();
        for (std::size_t i = start; i < list.size() && i < start + maxItemsCount(); ++i)
            shown.push_back(list[i]);
    }
    setHidden(shown.empty());
    setItems(std::move(shown));
}

void HomeStrollListView::refreshDisplay() {
    for (std::size_t i = 0; i < m_photoViews.size(); ++i) {
        const bool shown = i < m_items.size();
        m_photoViews[i]->setHidden(!shown);
        m_labels[i]->setHidden(!shown);
        if (!shown)
            continue;
        const std::string picture = m_items[i]->pic_url();
        // An empty address stays empty, so that the suffix alone is not taken for a picture
        // address.
        m_photoViews[i]->setImageURL(picture.empty() ? picture : picture + itemPicSuffix(picture));
        m_labels[i]->setText(m_items[i]->title());
    }
}

void HomeStrollListView::touchOnPhotoView(SimplePhotoView& view) {
    auto target = delegate();
    for (std::size_t i = 0; i < m_photoViews.size(); ++i) {
        // The second test ignores a place that has no item behind it, as on a short last page.
        if (m_photoViews[i].get() != &view || i >= m_items.size())
            continue;
        if (target && target->respondsToSelector(m_touchedOnItemSelector))
            (void)target->performSelector(m_touchedOnItemSelector, fnd::Value(std::static_pointer_cast<rt::Object>(m_items[i])));
        return;
    }
}

// --- one item per page ---

void HomeStrollSingleView::loadView() {
    // The frames are left empty here because layoutSubviews sets them from the current height, now
    // and at each later layout.
    addPlace({}, {}, 14, 2);
    layoutSubviews();
}

void HomeStrollSingleView::layoutSubviews() {
    const double top = (bounds().size.height - kDesignHeight) / 2;
    photoViews().front()->setFrame({35, top + 30, 250, 250});
    labels().front()->setFrame({35, top + 285, 250, 40});
}

std::string HomeStrollSingleView::itemPicSuffix(const std::string& address) const {
    return AppExecEnvHelper::picUrlSuffixForSize(address, 250, 310);
}

}  // namespace zm
