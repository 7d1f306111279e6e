#pragma once
// An item's pictures as a cover flow. A source is an address (downloaded on the view's own queue of two,
// decoded off the main thread and cropped to the cover), a picture (ZMCodingImage; cropped at once), or a
// model whose keyPath gives one of the two. Covers not loaded yet, or whose download failed, show
// "auction_default_80x80". An answer for a view that is gone is dropped.

#include "platform/foundation/Value.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/CoverFlowView.h"

#include <memory>
#include <string>
#include <vector>

namespace zm {

class ImagesCardwheelView : public ui::View, public ui::CoverFlowViewDataSource {
public:
    friend struct ui::Access;
    static constexpr int kConcurrentDownloads = 2;
    static ui::Ref<ImagesCardwheelView> create(gfx::Rect frame);
    ~ImagesCardwheelView() override;
    std::string className() const override { return "ImagesCardwheelView"; }

    const std::vector<fnd::Value>& images() const { return m_images; }
    void setImages(std::vector<fnd::Value> images);
    const std::string& keyPath() const { return m_keyPath; }
    void setKeyPath(std::string keyPath) { m_keyPath = std::move(keyPath); }
    const std::string& urlSuffix() const { return m_urlSuffix; }
    void setUrlSuffix(std::string suffix) { m_urlSuffix = std::move(suffix); }
    gfx::Size coverSize() const { return m_coverSize; }
    void setCoverSize(gfx::Size size);
    const ui::Ref<ui::CoverFlowView>& flowView() const { return m_flowView; }

    // A picture for a cover: cropped to the cover size and shown.
    void imageDidLoad(const gfx::ImageRef& picture, int index);
    void layoutSubviews() override;

    void coverFlowViewRequestImageAtIndex(ui::CoverFlowView& view, int index) override;
    gfx::ImageRef coverFlowViewDefaultImage(ui::CoverFlowView&) override;

protected:
    explicit ImagesCardwheelView(gfx::Rect frame) : ui::View(frame) {}

private:
    void build();
    void download(const std::string& address, int index);

    std::shared_ptr<net::HttpQueue> m_loadImagesQueue;
    ui::Ref<ui::CoverFlowView> m_flowView;
    std::vector<fnd::Value> m_images;
    std::string m_keyPath;
    std::string m_urlSuffix;
    gfx::Size m_coverSize{160, 160};
    gfx::ImageRef m_defaultCover;
};

}  // namespace zm
