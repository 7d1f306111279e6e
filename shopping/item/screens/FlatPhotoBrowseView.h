#pragma once
// The item page's picture strip: pictures of a fixed size side by side, moved one picture per swipe
// (clamped at both ends), loaded lazily one picture beyond each side of the visible range, with a dot
// row under them. A photo is a picture address, a model whose keyPath gives one, or a local file, read
// only from the bundle ("bundle://name" or a path inside it) or the application data folder. A tap on a
// picture goes to the delegate with its index.

#include "shopping/search/screens/SimplePhotoView.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <string>
#include <vector>

namespace zm {

class FlatPhotoBrowseView;
class PageControl;

class PageControlDelegate {
public:
    virtual ~PageControlDelegate() = default;
    virtual void pageControlPageDidChange(PageControl&) {}
};

// Dots of diameter 7, 14 apart, centred; a tap on a dot (only with a delegate) makes it current.
class PageControl : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kDotDiameter = 7;
    static constexpr double kDotStep = 14;
    static ui::Ref<PageControl> create(gfx::Rect frame = {}) { return ui::makeRef<PageControl>(frame); }
    std::string className() const override { return "PageControl"; }

    int currentPage() const { return m_currentPage; }
    // Clamped to 0 .. pages - 1 (negative first to 0; -1 without pages).
    void setCurrentPage(int page);
    int numberOfPages() const { return m_numberOfPages; }
    void setNumberOfPages(int pages);
    const gfx::Color& dotColorCurrentPage() const { return m_dotColorCurrentPage; }
    void setDotColorCurrentPage(const gfx::Color& color) { m_dotColorCurrentPage = color; }
    const gfx::Color& dotColorOtherPage() const { return m_dotColorOtherPage; }
    void setDotColorOtherPage(const gfx::Color& color) { m_dotColorOtherPage = color; }
    void setDelegate(ui::Weak<PageControlDelegate> delegate) { m_delegate = std::move(delegate); }

    // The dots' rectangles in the view.
    std::vector<gfx::Rect> dotRects() const;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    explicit PageControl(gfx::Rect frame);

private:
    int clamped(int page) const;

    int m_currentPage = 0;
    int m_numberOfPages = 0;
    gfx::Color m_dotColorCurrentPage = gfx::Color::white(0.6);
    gfx::Color m_dotColorOtherPage = gfx::Color::white(221 / 255.0);
    ui::Weak<PageControlDelegate> m_delegate;
};

class FlatPhotoBrowseViewDelegate {
public:
    virtual ~FlatPhotoBrowseViewDelegate() = default;
    virtual void flatPhotoBrowseViewCustomizePhotoView(FlatPhotoBrowseView&, SimplePhotoView&) {}
    virtual void flatPhotoBrowseViewTouchAtIndex(FlatPhotoBrowseView&, int) {}
};

class FlatPhotoBrowseView : public ui::View, public ui::ScrollViewDelegate, public SimplePhotoViewTouchDelegate {
public:
    friend struct ui::Access;
    static constexpr double kPageControlHeight = 20;
    static constexpr double kTitleHeight = 17;
    static ui::Ref<FlatPhotoBrowseView> create(gfx::Rect frame);
    std::string className() const override { return "FlatPhotoBrowseView"; }

    const std::vector<fnd::Value>& photos() const { return m_photos; }
    // Rebuilds the pictures (nothing loaded yet), counts the pages, lays out and loads the visible ones.
    void setPhotos(std::vector<fnd::Value> photos);
    bool showPageControl() const { return m_showPageControl; }
    void setShowPageControl(bool show);
    bool showImagesTitle() const { return m_showImagesTitle; }
    // Stores the flag and lays out (titles come with the next setPhotos).
    void showImagesTitleAndLayout(bool show);
    void setShowImagesTitle(bool show) { m_showImagesTitle = show; }
    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    const std::string& titleKeyPath() const { return m_titleKeyPath; }
    void setTitleKeyPath(std::string keyPath) { m_titleKeyPath = std::move(keyPath); }
    const std::string& urlSuffix() const { return m_urlSuffix; }
    void setUrlSuffix(std::string suffix) { m_urlSuffix = std::move(suffix); }
    gfx::Size photoSize() const { return m_photoSize; }
    void setPhotoSize(gfx::Size size) { m_photoSize = size; }
    double photoGap() const { return m_photoGap; }
    void setPhotoGap(double gap) { m_photoGap = gap; }
    bool singlePhotoPage() const { return m_singlePhotoPage; }
    void setSinglePhotoPage(bool single) { m_singlePhotoPage = single; }
    bool useRoundCorner() const { return m_useRoundCorner; }
    void setUseRoundCorner(bool use) { m_useRoundCorner = use; }
    bool useBorder() const { return m_useBorder; }
    void setUseBorder(bool use) { m_useBorder = use; }
    // Stored only: the pictures never get a shadow.
    bool showShadow() const { return m_showShadow; }
    void setShowShadow(bool show) { m_showShadow = show; }
    void setDelegate(ui::Weak<FlatPhotoBrowseViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<PageControl>& externalPageControl() const { return m_externalPageControl; }
    void setExternalPageControl(ui::Ref<PageControl> control) { m_externalPageControl = std::move(control); }

    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const ui::Ref<PageControl>& pageControl() const { return m_pageControl; }
    const std::vector<ui::Ref<SimplePhotoView>>& photoViews() const { return m_photoViews; }
    const std::vector<ui::Ref<ui::Label>>& titleLabels() const { return m_titleLabels; }
    double paddingLeft() const { return m_paddingLeft; }
    double step() const { return m_photoSize.width + m_photoGap; }

    void loadImageAtIndex(int index);
    void loadVisiableImages();
    // Puts picture `page` at the left edge.
    void switchToPage(int page, bool animated);
    void removeAllImages();
    void pageChanged() { loadVisiableImages(); }
    void refreshPageControl();
    void snapToGrid();
    void layoutSubviews() override;
    ui::Ref<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;

    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { snapToGrid(); }
    void touchOnPhotoView(SimplePhotoView& view) override;

protected:
    explicit FlatPhotoBrowseView(gfx::Rect frame);

private:
    void build();
    double scrollAreaHeight() const;
    int pagesPerScreen() const;
    // A local picture: "bundle://" and bundle paths through the picture loader, data-folder files read.
    void loadLocalPicture(const std::string& path, SimplePhotoView& view);

    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<PageControl> m_pageControl;
    ui::Ref<PageControl> m_externalPageControl;
    std::vector<fnd::Value> m_photos;
    std::vector<ui::Ref<SimplePhotoView>> m_photoViews;
    std::vector<ui::Ref<ui::Label>> m_titleLabels;
    std::string m_keyPath;
    std::string m_titleKeyPath;
    std::string m_urlSuffix;
    gfx::Size m_photoSize{80, 80};
    double m_photoGap = 8;
    double m_paddingLeft = 0;
    bool m_singlePhotoPage = true;
    bool m_showPageControl = true;
    bool m_useRoundCorner = true;
    bool m_useBorder = false;
    bool m_showImagesTitle = false;
    bool m_showShadow = false;
    ui::Weak<FlatPhotoBrowseViewDelegate> m_delegate;
    long m_dragStartX = 0;
    long m_dragEndX = 0;
    long m_snappedX = 0;
};

}  // namespace zm
