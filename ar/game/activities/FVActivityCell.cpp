/*
 * Builds the row once, at a fixed frame, and afterwards only changes the contents of its layers
 * and label. An icon reaches the thumbnail layer either directly through setActivityThumbnailPath
 * or by way of observeThumbnail, whose notification carries the file's path and ends in the same
 * setter. Both waits are guarded against reuse: the notification's name must equal the current
 * activity's icon address, and a finished decode must match m_thumbnailPath.
 */
#include "ar/game/activities/FVActivityCell.h"

#include "ar/game/views/FVGameViews.h"
#include "ar/game/views/FVWidgets.h"

namespace zm::ar {
namespace {

const gfx::Color kCellGrey = gfx::Color::white(249.0 / 255);
const gfx::Color kPressedBlue = gfx::Color::rgba(0.39, 0.65, 0.97, 1);
const gfx::Color kTitleGrey = gfx::Color::white(0.45);

// Center gravity places the picture in the middle of the frame without stretching it to fit.
ui::Ref<ui::Layer> pictureLayer(gfx::Rect frame, const char* picture) {
    auto layer = ui::Layer::create();
    layer->setFrame(frame);
    layer->contents = fvPicture(picture);
    layer->contentsGravity = gfx::ContentMode::Center;
    return layer;
}

ui::Ref<ui::Layer> lineLayer(gfx::Rect frame, const gfx::Color& colour) {
    auto layer = ui::Layer::create();
    layer->setFrame(frame);
    layer->backgroundColor = colour;
    return layer;
}

}  // namespace

FVActivityCell::FVActivityCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kFVActivityCellId) {}

// The frame has to be set before layOut, which computes its positions from the bounds and runs
// only here. For a 320 point wide cell the title gets 320 - 115 = 205 points and the arrow starts
// at 300.
ui::Ref<FVActivityCell> FVActivityCell::initWithFrame(gfx::Rect frame) {
    auto cell = ui::makeRef<FVActivityCell>();
    cell->setUp();
    cell->setFrame(frame);
    cell->layOut();
    return cell;
}

FVActivityCell::~FVActivityCell() { stopObserving(); }

void FVActivityCell::layOut() {
    const double w = bounds().width();
    const double h = bounds().height();
    contentView()->setBackgroundColor(kCellGrey);
    auto topLine = lineLayer({0, 0, w, 1}, gfx::Color::whiteColor());
    auto bottomLine = lineLayer({0, h - 1, w, 1}, gfx::Color::white(0.93));
    m_locationFlagLayer = pictureLayer({61, 50, 22, 32}, "fv_activitypin.png");
    m_thumbnailLayer = pictureLayer({19, 17, 55, 55}, "fv_cellplaceholder.png");
    auto iconFrame = pictureLayer({13, 15, 66, 65}, "fv_activityiconframe.png");
    m_disclosureIndicatorLayer = pictureLayer({w - 20, h / 2 - 7, 9, 15}, "fv_activitylistarrow.png");

    m_lblActivityTitle = ui::Label::create({90, 0, w - 115, h});
    m_lblActivityTitle->setBackgroundColor(gfx::Color::clear());
    m_lblActivityTitle->setFont(gfx::Font::systemFont(15));
    m_lblActivityTitle->setTextColor(kTitleGrey);
    m_lblActivityTitle->setTextAlignment(gfx::TextAlignment::Left);
    m_lblActivityTitle->setNumberOfLines(3);
    contentView()->addSubview(m_lblActivityTitle);

    // The flag lies over the icon's lower right corner.
    for (const auto& layer : {m_thumbnailLayer, iconFrame, topLine, bottomLine, m_disclosureIndicatorLayer,
                              m_locationFlagLayer})
        contentView()->layer().addSublayer(layer);
}

// With a null activity the title and the flag stay as they were, and a notification that arrives
// later is ignored.
void FVActivityCell::setActivityEntity(std::shared_ptr<FVActivityEntity> activity) {
    m_activityEntity = std::move(activity);
    if (!m_activityEntity)
        return;
    m_lblActivityTitle->setText(m_activityEntity->name());
    setIsLocationConstraint(m_activityEntity->isLocConstraint());
}

void FVActivityCell::setIsLocationConstraint(bool constrained) {
    m_isLocationConstraint = constrained;
    m_locationFlagLayer->hidden = !constrained;
    setNeedsDisplay();
}

void FVActivityCell::setActivityThumbnailPath(const std::optional<std::string>& path) {
    if (!path || path->empty()) {
        // Clearing the path also cancels the effect of a decode still running, since its own path
        // is not empty and no longer matches.
        m_thumbnailPath.clear();
        m_thumbnailLayer->contents = fvPicture("fv_cellplaceholder.png");
        setNeedsDisplay();
        return;
    }
    // Recorded before the decode starts, because the callback compares against it. If A is
    // requested and then B, a late result for A finds B here and is dropped.
    m_thumbnailPath = *path;
    const std::weak_ptr<FVActivityCell> weak = std::static_pointer_cast<FVActivityCell>(shared_from_this());
    fvDecodePicture(*path, [weak, path = *path](gfx::ImageRef picture) {
        auto cell = weak.lock();
        if (!cell || cell->m_thumbnailPath != path)
            return;
        // An unreadable file leaves the thumbnail empty; the pictures are drawn at two pixels a point.
        cell->m_thumbnailLayer->contents =
            picture ? gfx::Image::create(picture->pixelWidth(), picture->pixelHeight(), picture->rgba(), 2) : nullptr;
        cell->setNeedsDisplay();
    });
}

// The icon's address itself serves as the notification name. Any earlier wait is ended first, so a
// cell has at most one registration, and the weak pointer lets the cell be destroyed while it
// waits.
void FVActivityCell::observeThumbnail(const std::string& url) {
    stopObserving();
    const std::weak_ptr<FVActivityCell> weak = std::static_pointer_cast<FVActivityCell>(shared_from_this());
    m_observer = fnd::NotificationCenter::defaultCenter().addObserver(
        weak, url, nullptr, [weak](const fnd::Notification& notification) {
            if (auto cell = weak.lock())
                cell->activityThumbnailReady(notification);
        });
}

void FVActivityCell::stopObserving() {
    if (m_observer)
        fnd::NotificationCenter::defaultCenter().removeObserver(*m_observer);
    m_observer.reset();
}

// The wait is for one notification, so it ends before anything is checked. A payload that is not a
// string counts as no file and brings the placeholder back.
void FVActivityCell::activityThumbnailReady(const fnd::Notification& notification) {
    stopObserving();
    if (!m_activityEntity || notification.name != m_activityEntity->iconUrl())
        return;
    setActivityThumbnailPath(notification.payload.isString() ? std::optional(notification.payload.stringValue())
                                                             : std::nullopt);
}

// The colours and arrow for the untouched state are the ones layOut uses, so releasing the row
// restores its first look.
void FVActivityCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    contentView()->layer().backgroundColor = highlighted ? kPressedBlue : kCellGrey;
    contentView()->setBackgroundColor(highlighted ? kPressedBlue : kCellGrey);
    m_lblActivityTitle->setTextColor(highlighted ? gfx::Color::whiteColor() : kTitleGrey);
    m_disclosureIndicatorLayer->contents =
        fvPicture(highlighted ? "fv_activitylistarrowpress.png" : "fv_activitylistarrow.png");
    setNeedsDisplay();
}

}  // namespace zm::ar
