#pragma once
// The bubbles of the chat's message cells, one class per kind of message: text with emoticons and links,
// picture, animated emoticon and voice. A bubble is made in a style (0 incoming on the left, 1 outgoing on
// the right; any other style has no background and no insets) and sized around its content: 32 points
// wider and 28 taller than it. The voice indicator of the voice bubble lives here too. Main thread only.

#include "messaging/chat/YLAttributedLabel.h"

#include "platform/db/ManagedObject.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLImageView.h"

#include <memory>
#include <string>

namespace zm::msg {

// Message types of the store.
enum QXMessageType : int {
    kQXMessageText = 0,
    kQXMessagePicture = 1,
    kQXMessageVoice = 2,
    kQXMessageNothing = 3,
    kQXMessageAnimatedEmoticon = 4,
    kQXMessageText2 = 5,
    kQXMessagePicture2 = 6,
};

class ZMMessageBubble : public ui::Control {
public:
    friend struct ui::Access;
    // The bubble class of a message type; none for types without one (3 and 7 on).
    static ui::Ref<ZMMessageBubble> createForType(int type, int style);
    std::string className() const override { return "ZMMessageBubble"; }

    const rt::Ref<db::ManagedObject>& qxMessage() const { return m_qxMessage; }
    virtual void setQxMessage(const rt::Ref<db::ManagedObject>& message) { m_qxMessage = message; }
    int style() const { return m_style; }
    const ui::Ref<ui::ImageView>& backgroundView() const { return m_backgroundView; }
    const gfx::EdgeInsets& insets() const { return m_insets; }
    bool canBecomeFirstResponder() const override { return true; }

protected:
    explicit ZMMessageBubble(int style);
    virtual void build();
    // Resizes the bubble around content of that size, keeping its origin.
    void fitContent(gfx::Size content);

    rt::Ref<db::ManagedObject> m_qxMessage;
    int m_style;
    ui::Ref<ui::ImageView> m_backgroundView;
    gfx::EdgeInsets m_insets;
};

class ZMMessageRichTextBubble : public ZMMessageBubble, public YLAttributedLabelDelegate {
public:
    friend struct ui::Access;
    static constexpr double kTextWidth = 170;
    std::string className() const override { return "ZMMessageRichTextBubble"; }
    // The size of a text bubble without building one.
    static gfx::Size bubbleSizeWithText(const std::string& text);
    void setQxMessage(const rt::Ref<db::ManagedObject>& message) override;
    const ui::Ref<YLAttributedLabel>& messageLabel() const { return m_messageLabel; }
    // Web links go to the host hooks; other kinds are left to the label.
    std::optional<bool> attributedLabelShouldFollowLink(YLAttributedLabel& label, const YLLink& link) override;

protected:
    using ZMMessageBubble::ZMMessageBubble;
    void build() override;

private:
    static ui::Ref<YLAttributedLabel> makeLabel();
    ui::Ref<YLAttributedLabel> m_messageLabel;
};

class ZMMessageImageBubble : public ZMMessageBubble {
public:
    friend struct ui::Access;
    std::string className() const override { return "ZMMessageImageBubble"; }
    // The preview's size from the "width" and "height" of its query (80 each when absent or not positive).
    static gfx::Size bubbleSizeWithImagePreviewURLPath(const std::string& url);
    void setQxMessage(const rt::Ref<db::ManagedObject>& message) override;
    const ui::Ref<ui::URLImageView>& messageImageView() const { return m_messageImageView; }
    gfx::ImageRef image() const { return m_messageImageView->image(); }

protected:
    using ZMMessageBubble::ZMMessageBubble;
    void build() override;

private:
    ui::Ref<ui::URLImageView> m_messageImageView;
};

class ZMMessageAudioIndicator : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMMessageAudioIndicator> create(int style);
    std::string className() const override { return "ZMMessageAudioIndicator"; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_isAnimating; }
    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }

protected:
    explicit ZMMessageAudioIndicator(int style);

private:
    int m_style;
    ui::Ref<ui::ImageView> m_imageView;
    bool m_isAnimating = false;
};

class ZMMessageAudioBubble : public ZMMessageBubble {
public:
    friend struct ui::Access;
    std::string className() const override { return "ZMMessageAudioBubble"; }
    void setQxMessage(const rt::Ref<db::ManagedObject>& message) override;
    void startAnimating() { m_messageAudioIndicator->startAnimating(); }
    void stopAnimating() { m_messageAudioIndicator->stopAnimating(); }
    bool isAnimating() const { return m_messageAudioIndicator->isAnimating(); }
    const ui::Ref<ui::Label>& durationLabel() const { return m_durationLabel; }
    const ui::Ref<ZMMessageAudioIndicator>& messageAudioIndicator() const { return m_messageAudioIndicator; }

protected:
    using ZMMessageBubble::ZMMessageBubble;
    void build() override;

private:
    ui::Ref<ZMMessageAudioIndicator> m_messageAudioIndicator;
    ui::Ref<ui::Label> m_durationLabel;
};

class ZMMessageGifBubble : public ZMMessageBubble {
public:
    friend struct ui::Access;
    static constexpr double kEmoticonSide = 55;
    std::string className() const override { return "ZMMessageGifBubble"; }
    // A catalogue code shows once its animation is decoded; other content is fetched when it is an
    // http(s) URL.
    void setQxMessage(const rt::Ref<db::ManagedObject>& message) override;
    const ui::Ref<ui::ImageView>& gifImageView() const { return m_gifImageView; }
    void setGifImageView(ui::Ref<ui::ImageView> view);

protected:
    using ZMMessageBubble::ZMMessageBubble;
    void build() override;

private:
    ui::Ref<ui::ImageView> m_gifImageView;
    std::string m_loadingCode;
};

}  // namespace zm::msg
