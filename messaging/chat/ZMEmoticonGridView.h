#pragma once
// The emoticon picker's pieces: one emoticon (code, title, picture) and the list of the messaging bundle's
// EmoticonInfo.plist; a page of the picker (a grid of rows x columns) that hands a tapped emoticon, or the
// one under the finger when a long press ends, to its delegate, showing an enlarged preview bubble above
// the emoticon while the finger is down; the emoticon view of one cell; the preview bubble.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace zm::msg {

struct ZMEmoticon {
    int type = 0;
    std::string title;
    std::string code;  // typed into the message
    gfx::ImageRef image;
};
using ZMEmoticonRef = std::shared_ptr<const ZMEmoticon>;

struct ZMEmoticonHelper {
    // Entries of "Quillo.bundle/EmoticonInfo.plist" in ascending key order, each with a title and a code
    // (shorter entries are left out) and the picture "<key>@2x.png"; none without the file.
    static std::vector<ZMEmoticonRef> defaultEmoticons();
};

class ZMEmoticonView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMEmoticonView> createWithEmoticon(ZMEmoticonRef emoticon);
    std::string className() const override { return "ZMEmoticonView"; }
    const ZMEmoticonRef& emoticon() const { return m_emoticon; }

protected:
    explicit ZMEmoticonView(ZMEmoticonRef emoticon);

private:
    ZMEmoticonRef m_emoticon;
    ui::Ref<ui::ImageView> m_emoticonView;
    ui::Ref<ui::Label> m_titleLabel;
};

class ZMEmoticonPreviewView : public ui::ImageView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMEmoticonPreviewView> create(gfx::Rect frame);
    std::string className() const override { return "ZMEmoticonPreviewView"; }
    void setBackgroundImage(gfx::ImageRef image) { setImage(std::move(image)); }
    void setEmoticonImage(gfx::ImageRef image) { m_emoticonView->setImage(std::move(image)); }
    const ui::Ref<ui::ImageView>& emoticonView() const { return m_emoticonView; }

protected:
    explicit ZMEmoticonPreviewView(gfx::Rect frame);

private:
    ui::Ref<ui::ImageView> m_emoticonView;
};

class ZMEmoticonGridView;

class ZMEmoticonGridViewDelegate {
public:
    virtual ~ZMEmoticonGridViewDelegate() = default;
    virtual void emoticonGridViewDidSelectEmoticon(ZMEmoticonGridView&, const ZMEmoticonRef&) {}
};

class ZMEmoticonGridView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMEmoticonGridView> create(std::vector<ZMEmoticonRef> emoticons, int rowCount = 3, int columnCount = 7);
    std::string className() const override { return "ZMEmoticonGridView"; }

    void setDelegate(ui::Weak<ZMEmoticonGridViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<ZMEmoticonRef>& emoticons() const { return m_emoticons; }
    const ui::Ref<ui::View>& gridContainerView() const { return m_gridContainerView; }
    const std::vector<ui::Ref<ZMEmoticonView>>& emoticonViews() const { return m_emoticonViews; }
    // None before the first long press.
    const ui::Ref<ZMEmoticonPreviewView>& emoticonPreviewView() const { return m_emoticonPreviewView; }

    // The emoticon under a point of the page; none past the page's last one.
    ZMEmoticonRef emoticonAtPoint(gfx::Point point) const;
    void handleTap(ui::GestureRecognizer& recognizer);
    void handleLongPress(ui::GestureRecognizer& recognizer);
    void layoutSubviews() override;

protected:
    ZMEmoticonGridView(std::vector<ZMEmoticonRef> emoticons, int rowCount, int columnCount);

private:
    gfx::Size cellSize() const;
    void previewEmoticonAtPoint(gfx::Point point);
    void select(const ZMEmoticonRef& emoticon);

    int m_rowCount;
    int m_columnCount;
    std::vector<ZMEmoticonRef> m_emoticons;
    ui::Ref<ui::View> m_gridContainerView;
    std::vector<ui::Ref<ZMEmoticonView>> m_emoticonViews;
    ui::Ref<ZMEmoticonPreviewView> m_emoticonPreviewView;
    ui::Weak<ZMEmoticonGridViewDelegate> m_delegate;
};

}  // namespace zm::msg
