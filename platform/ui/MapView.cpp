#include "platform/ui/MapView.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kMetresPerDegreeLatitude = 111320;
constexpr double kSinglePlaceMetres = 1000;
constexpr double kFitMargin = 0.2;
constexpr double kGridStep = 40;  // points between grid lines
constexpr double kMapPi = 3.14159265358979323846;

double metresPerDegreeLongitude(double latitude) {
    // A degree of longitude shrinks with the cosine of the latitude: 111320 m on the equator,
    // 55660 m at 60 degrees. The floor of 1 keeps callers from dividing by nearly zero at the
    // poles.
    return std::max(1.0, kMetresPerDegreeLatitude * std::cos(latitude * kMapPi / 180));
}

}  // namespace

CoordinateRegion regionMakeWithDistance(geo::Coordinate center, double latitudinalMeters, double longitudinalMeters) {
    return {center,
            {latitudinalMeters / kMetresPerDegreeLatitude, longitudinalMeters / metresPerDegreeLongitude(center.latitude)}};
}

// --- pins ---

void MapPinView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    ctx.saveGState();
    ctx.setFillColor(gfx::Color::rgb255(60, 60, 60));
    // The stem starts 2 points inside the head, which is painted after it and hides the join. It
    // runs down to the bottom edge, the end that layoutSubviews puts on the coordinate.
    ctx.fillRect({b.midX() - 1, b.minY() + kWidth - 2, 2, b.height() - kWidth + 2});
    ctx.setFillColor(gfx::Color::rgb255(220, 40, 40));
    ctx.fillEllipse({b.minX(), b.minY(), kWidth, kWidth});
    ctx.setFillColor(gfx::Color::white(1, 0.6));
    ctx.fillEllipse({b.minX() + 4, b.minY() + 3, 5, 5});
    ctx.restoreGState();
}

void MapPinView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // The pin keeps no link to its map and finds it as its superview; under any other parent the
    // touch gets the default handling.
    auto map = std::dynamic_pointer_cast<MapView>(superview());
    if (!map) {
        View::touchesEnded(touches, event);
        return;
    }
    map->selectAnnotation(m_annotation, true);
}

// --- the map ---

MapView::MapView(gfx::Rect frame) : View(frame) {
    m_region = {{39.9, 116.4}, {0.1, 0.1}};
    setBackgroundColor(gfx::Color::rgb255(238, 234, 226));
    setClipsToBounds(true);
}

void MapView::setRegion(const CoordinateRegion& region, bool) {
    CoordinateRegion kept = fittedToBounds(region);
    // The fit returns the region untouched for an empty view or an invalid centre, so signs and
    // zeros are dealt with here. Spans above zero matter because convertCoordinateToPoint divides
    // by them.
    kept.span.latitudeDelta = std::clamp(std::abs(kept.span.latitudeDelta), 1e-6, 180.0);
    kept.span.longitudeDelta = std::clamp(std::abs(kept.span.longitudeDelta), 1e-6, 360.0);
    if (!kept.center.isValid())
        kept.center = m_region.center;
    // The comparison is made on the adjusted region, so the same request repeated at the same size
    // neither redraws nor calls the delegate again.
    if (kept == m_region)
        return;
    m_region = kept;
    regionChanged();
}

CoordinateRegion MapView::fittedToBounds(CoordinateRegion region) const {
    // As on the phone, the region shown has the view's proportions: the span that would squeeze the map
    // widens, so that a point covers as many metres either way and circles stay round.
    const gfx::Rect b = bounds();
    const double latitudeSpan = std::abs(region.span.latitudeDelta);
    const double longitudeSpan = std::abs(region.span.longitudeDelta);
    if (b.width() <= 0 || b.height() <= 0 || !region.center.isValid())
        return region;
    const double across = metresPerDegreeLongitude(region.center.latitude);
    // The coarser of the two scales wins, so nothing asked for is cut off. On the equator, 0.1 by
    // 0.1 degrees in a 320 by 480 view needs 34.8 m a point across and 23.2 down; 34.8 is used,
    // longitude stays 0.1 and latitude widens to 0.15.
    const double perPoint =
        std::max(latitudeSpan * kMetresPerDegreeLatitude / b.height(), longitudeSpan * across / b.width());
    region.span = {perPoint * b.height() / kMetresPerDegreeLatitude, perPoint * b.width() / across};
    return region;
}

void MapView::setCenterCoordinate(geo::Coordinate center, bool animated) { setRegion({center, m_region.span}, animated); }

void MapView::regionChanged() {
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = m_delegate.lock())
        delegate->mapViewRegionDidChange(*this);
}

void MapView::addAnnotation(const Ref<MapAnnotation>& annotation) {
    if (!annotation || std::find(m_annotations.begin(), m_annotations.end(), annotation) != m_annotations.end())
        return;
    m_annotations.push_back(annotation);
    auto pin = makeRef<MapPinView>(annotation);
    // Pins and annotations are appended together and share their index, which removeAnnotation
    // relies on.
    m_pins.push_back(pin);
    addSubview(pin);
    setNeedsLayout();
}

void MapView::removeAnnotation(const Ref<MapAnnotation>& annotation) {
    auto it = std::find(m_annotations.begin(), m_annotations.end(), annotation);
    if (it == m_annotations.end())
        return;
    // Deselecting comes first because layoutSubviews uses the selected annotation's pin without a
    // null check, so a selected annotation must have a pin.
    if (m_selected == annotation)
        deselectAnnotation(annotation);
    const auto index = static_cast<std::size_t>(it - m_annotations.begin());
    m_pins[index]->removeFromSuperview();
    m_pins.erase(m_pins.begin() + static_cast<std::ptrdiff_t>(index));
    m_annotations.erase(it);
}

Ref<MapPinView> MapView::viewForAnnotation(const Ref<MapAnnotation>& annotation) const {
    for (const auto& pin : m_pins)
        if (pin->annotation() == annotation)
            return pin;
    return nullptr;
}

void MapView::selectAnnotation(const Ref<MapAnnotation>& annotation, bool) {
    // Selecting the selected annotation again leaves its callout open and does not call the
    // delegate. One without a pin is refused, as the callout is placed from the pin's frame.
    if (!annotation || annotation == m_selected || !viewForAnnotation(annotation))
        return;
    if (m_selected)
        deselectAnnotation(m_selected);
    m_selected = annotation;
    // The callout: a white rounded box with the title and, under it, the subtitle.
    auto box = View::create();
    box->setBackgroundColor(gfx::Color::whiteColor());
    box->layer().cornerRadius = 6;
    box->layer().borderWidth = 1;
    box->layer().borderColor = gfx::Color::white(0.6);
    auto title = Label::create();
    title->setFont(gfx::Font::boldSystemFont(14));
    title->setText(annotation->title);
    title->setBackgroundColor(gfx::Color::clear());
    double width = gfx::sizeWithFont(annotation->title, title->font()).width;
    double height = title->font().lineHeight();
    title->setFrame({8, 4, width, height});
    box->addSubview(title);
    if (!annotation->subtitle.empty()) {
        auto subtitle = Label::create();
        subtitle->setFont(gfx::Font::systemFont(12));
        subtitle->setText(annotation->subtitle);
        subtitle->setBackgroundColor(gfx::Color::clear());
        const gfx::Size size = gfx::sizeWithFont(annotation->subtitle, subtitle->font());
        // The height is still the title's alone here, so the subtitle starts right below it. With
        // a title of 100 by 17 and a subtitle of 120 by 15, the box comes to 136 by 40: 8 points
        // of margin at the sides, 4 above and below.
        subtitle->setFrame({8, 4 + height, size.width, size.height});
        box->addSubview(subtitle);
        width = std::max(width, size.width);
        height += size.height;
    }
    box->setFrame({0, 0, width + 16, height + 8});
    m_callout = box;
    addSubview(box);
    setNeedsLayout();
    if (auto delegate = m_delegate.lock())
        delegate->mapViewDidSelectAnnotation(*this, annotation);
}

void MapView::deselectAnnotation(const Ref<MapAnnotation>& annotation, bool) {
    if (!annotation || annotation != m_selected)
        return;
    // Callers pass m_selected itself by reference, so clearing it empties the argument too; the
    // moved-out reference keeps the annotation for the delegate.
    auto was = std::move(m_selected);
    m_selected = nullptr;
    if (m_callout)
        m_callout->removeFromSuperview();
    m_callout = nullptr;
    if (auto delegate = m_delegate.lock())
        delegate->mapViewDidDeselectAnnotation(*this, was);
}

void MapView::addOverlay(const CircleOverlay& overlay) {
    m_overlays.push_back(overlay);
    setNeedsDisplay();
}

void MapView::removeAllOverlays() {
    m_overlays.clear();
    setNeedsDisplay();
}

void MapView::setShowsUserLocation(bool shows) {
    m_showsUserLocation = shows;
    setNeedsDisplay();
}

void MapView::setUserLocation(geo::Coordinate coordinate) {
    m_userLocation = coordinate;
    setNeedsDisplay();
}

void MapView::showAllAnnotations(bool animated) {
    std::vector<geo::Coordinate> places;
    for (const auto& annotation : m_annotations)
        if (annotation->coordinate.isValid())
            places.push_back(annotation->coordinate);
    if (m_showsUserLocation && m_userLocation.isValid())
        places.push_back(m_userLocation);
    if (places.empty())
        return;
    // The bounds start inside out so that the first place sets all four.
    double south = 90, north = -90, west = 180, east = -180;
    for (const auto& c : places) {
        south = std::min(south, c.latitude);
        north = std::max(north, c.latitude);
        west = std::min(west, c.longitude);
        east = std::max(east, c.longitude);
    }
    const geo::Coordinate centre{(south + north) / 2, (west + east) / 2};
    const CoordinateRegion single = regionMakeWithDistance(centre, kSinglePlaceMetres, kSinglePlaceMetres);
    // A fifth of the extent is added on each side: latitudes 10 to 20 give a span of 14 around 15.
    // A single place has no extent and gets 1000 m, about 0.009 degrees of latitude.
    const double latitudeSpan = std::max((north - south) * (1 + 2 * kFitMargin), single.span.latitudeDelta);
    const double longitudeSpan = std::max((east - west) * (1 + 2 * kFitMargin), single.span.longitudeDelta);
    setRegion({centre, {latitudeSpan, longitudeSpan}}, animated);
}

gfx::Point MapView::convertCoordinateToPoint(geo::Coordinate c) const {
    const gfx::Rect b = bounds();
    const double x = (c.longitude - m_region.center.longitude) / m_region.span.longitudeDelta;
    // Latitude grows upwards and y downwards, hence the reversed difference. With the centre at
    // 39.9, a span of 0.1 and a height of 480, latitude 39.95 lands on the top edge.
    const double y = (m_region.center.latitude - c.latitude) / m_region.span.latitudeDelta;
    return {b.midX() + x * b.width(), b.midY() + y * b.height()};
}

geo::Coordinate MapView::convertPointToCoordinate(gfx::Point p) const {
    const gfx::Rect b = bounds();
    // An empty view has no scale to convert by, so the centre is the answer.
    if (b.width() <= 0 || b.height() <= 0)
        return m_region.center;
    return {m_region.center.latitude - (p.y - b.midY()) / b.height() * m_region.span.latitudeDelta,
            m_region.center.longitude + (p.x - b.midX()) / b.width() * m_region.span.longitudeDelta};
}

void MapView::layoutSubviews() {
    for (const auto& pin : m_pins) {
        const gfx::Point at = convertCoordinateToPoint(pin->annotation()->coordinate);
        // The middle of the pin's bottom edge lands on the coordinate.
        pin->setFrame({at.x - MapPinView::kWidth / 2, at.y - MapPinView::kHeight, MapPinView::kWidth,
                       MapPinView::kHeight});
    }
    if (m_callout && m_selected) {
        // The pins must be placed before this, since the callout is centred 2 points above its
        // pin's new frame. It is brought to the front because pins added later would otherwise lie
        // over it.
        const gfx::Rect pin = viewForAnnotation(m_selected)->frame();
        const gfx::Size size = m_callout->frame().size;
        m_callout->setFrame({pin.midX() - size.width / 2, pin.minY() - size.height - 2, size.width, size.height});
        bringSubviewToFront(m_callout);
    }
}

void MapView::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    // The grid stands in for the map.
    ctx.saveGState();
    ctx.setFillColor(gfx::Color::white(0.85));
    // Lines are counted from the view's edge and not from the region, so the grid stays put when
    // the region changes.
    for (double x = b.minX(); x < b.maxX(); x += kGridStep)
        ctx.fillRect({x, b.minY(), 1, b.height()});
    for (double y = b.minY(); y < b.maxY(); y += kGridStep)
        ctx.fillRect({b.minX(), y, b.width(), 1});
    for (const auto& circle : m_overlays) {
        const gfx::Point centre = convertCoordinateToPoint(circle.center);
        // The radius goes from metres to degrees, to a share of the span, to points: 1000 m on the
        // equator, in a span of 0.1 over 320 points, gives about 28.7.
        const double rx = circle.radius / metresPerDegreeLongitude(circle.center.latitude) / m_region.span.longitudeDelta *
                          b.width();
        const double ry = circle.radius / kMetresPerDegreeLatitude / m_region.span.latitudeDelta * b.height();
        const gfx::Rect oval{centre.x - rx, centre.y - ry, 2 * rx, 2 * ry};
        ctx.setFillColor(circle.fillColor);
        ctx.fillEllipse(oval);
        ctx.setStrokeColor(circle.strokeColor);
        ctx.setLineWidth(1.5);
        ctx.strokeEllipse(oval);
    }
    if (m_showsUserLocation && m_userLocation.isValid()) {
        const gfx::Point at = convertCoordinateToPoint(m_userLocation);
        ctx.setFillColor(gfx::Color::whiteColor());
        // The white disc is 2 points wider all round than the blue one and shows as its rim.
        ctx.fillEllipse({at.x - 8, at.y - 8, 16, 16});
        ctx.setFillColor(gfx::Color::rgb255(30, 120, 255));
        ctx.fillEllipse({at.x - 6, at.y - 6, 12, 12});
    }
    ctx.restoreGState();
}

// The tap that closes the callout is used up here; only with nothing selected does it get the
// default handling.
void MapView::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    // A tap on the map itself closes the callout.
    if (m_selected)
        deselectAnnotation(m_selected);
    else
        View::touchesEnded(touches, event);
}

}  // namespace ui
