#pragma once
// The map view stand-in: no map data, only its geometry. A region (centre and span in degrees) maps the
// bounds onto coordinates (a plain equirectangular projection); annotations stand as pins (views in
// the tree, so taps and the driver reach them) with a callout showing their title and subtitle when
// selected; circle overlays and the user's location are drawn over a plain grid.

#include "platform/geo/Location.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
    geo::Coordinate center;
    CoordinateSpan span;
    bool operator==(const CoordinateRegion&) const = default;
};

// A region of span metres north-south and east-west around centre.
CoordinateRegion regionMakeWithDistance(geo::Coordinate center, double latitudinalMeters, double longitudinalMeters);

class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    static Ref<MapAnnotation> create(geo::Coordinate coordinate, std::string title, std::string subtitle = {}) {
        auto a = std::make_shared<MapAnnotation>();
        a->coordinate = coordinate;
        a->title = std::move(title);
        a->subtitle = std::move(subtitle);
        return a;
    }
    geo::Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

struct CircleOverlay {
    geo::Coordinate center;
    double radius = 0;  // metres
    gfx::Color fillColor = gfx::Color::rgba(0, 0.4, 1, 0.2);
    gfx::Color strokeColor = gfx::Color::rgba(0, 0.4, 1, 0.8);
};

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    virtual void mapViewRegionDidChange(MapView&) {}
    virtual void mapViewDidSelectAnnotation(MapView&, const Ref<MapAnnotation>&) {}
    virtual void mapViewDidDeselectAnnotation(MapView&, const Ref<MapAnnotation>&) {}
};

// A pin: a tap selects its annotation.
class MapPinView : public View {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 16;
    static constexpr double kHeight = 28;  // the point of the pin is its bottom centre
    std::string className() const override { return "MapPinView"; }
    std::string displayedText() const override { return m_annotation ? m_annotation->title : std::string(); }
    const Ref<MapAnnotation>& annotation() const { return m_annotation; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit MapPinView(Ref<MapAnnotation> annotation)
        : View({0, 0, kWidth, kHeight}), m_annotation(std::move(annotation)) {}

private:
    Ref<MapAnnotation> m_annotation;
};

class MapView : public View {
public:
    friend struct ui::Access;
    static Ref<MapView> create(gfx::Rect frame = {}) { return makeRef<MapView>(frame); }
    std::string className() const override { return "MapView"; }

    const CoordinateRegion& region() const { return m_region; }
    // Spans are kept positive and within the world (180 by 360 degrees). As on the phone, the region kept
    // has the view's proportions (the span that would squeeze the map widens): the one shown, which holds
    // the one asked for.
    void setRegion(const CoordinateRegion& region, bool animated = false);
    geo::Coordinate centerCoordinate() const { return m_region.center; }
    void setCenterCoordinate(geo::Coordinate center, bool animated = false);

    const std::vector<Ref<MapAnnotation>>& annotations() const { return m_annotations; }
    void addAnnotation(const Ref<MapAnnotation>& annotation);
    void removeAnnotation(const Ref<MapAnnotation>& annotation);
    Ref<MapPinView> viewForAnnotation(const Ref<MapAnnotation>& annotation) const;
    const Ref<MapAnnotation>& selectedAnnotation() const { return m_selected; }
    // Shows the annotation's callout (one at a time).
    void selectAnnotation(const Ref<MapAnnotation>& annotation, bool animated = false);
    void deselectAnnotation(const Ref<MapAnnotation>& annotation, bool animated = false);
    // The callout of the selected annotation (a view in the tree), if any.
    const Ref<View>& calloutView() const { return m_callout; }

    const std::vector<CircleOverlay>& overlays() const { return m_overlays; }
    void addOverlay(const CircleOverlay& overlay);
    void removeAllOverlays();

    bool showsUserLocation() const { return m_showsUserLocation; }
    void setShowsUserLocation(bool shows);
    // Where the user is, as the location stand-in reports it (invalid: unknown).
    geo::Coordinate userLocation() const { return m_userLocation; }
    void setUserLocation(geo::Coordinate coordinate);

    // Sets the region that holds every annotation (and the user's location when shown) with a margin of
    // a fifth of the span on each side (about 1 km for a single place), widened on one axis so that a
    // point covers as many metres either way.
    void showAllAnnotations(bool animated = false);

    gfx::Point convertCoordinateToPoint(geo::Coordinate coordinate) const;
    geo::Coordinate convertPointToCoordinate(gfx::Point point) const;

    void setDelegate(Weak<MapViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void layoutSubviews() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit MapView(gfx::Rect frame);

private:
    void regionChanged();
    CoordinateRegion fittedToBounds(CoordinateRegion region) const;

    CoordinateRegion m_region;
    std::vector<Ref<MapAnnotation>> m_annotations;
    std::vector<Ref<MapPinView>> m_pins;
    Ref<MapAnnotation> m_selected;
    Ref<View> m_callout;
    std::vector<CircleOverlay> m_overlays;
    bool m_showsUserLocation = false;
    geo::Coordinate m_userLocation = geo::Coordinate::invalid();
    Weak<MapViewDelegate> m_delegate;
};

}  // namespace ui
