/*
 * Builds the bubble for a message type and fills it from a stored message. createForType picks the
 * class and runs build, which makes the background, the insets and the content views; setQxMessage
 * then loads a message into those views, so it must come after build. Text bubbles resize with
 * each message, while the picture, voice and animated ones keep the size given in build. Animated
 * emoticons arrive asynchronously and are matched against the code the bubble currently waits for,
 * because a bubble can be given another message in the meantime.
 */
#include "messaging/chat/ZMMessageBubble.h"

#include "messaging/chat/ChatPictures.h"
#include "messaging/chat/EmoticonFactory.h"
#include "messaging/chat/ZMQuilloHelper.h"

#include "platform/foundation/BackgroundWorker.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"

#include <limits>

namespace zm::msg {
namespace {

// The caps are the margins of the background picture kept unstretched; the insets are the space
// between the bubble's edge and its content.
struct BubbleLook {
    const char* picture;
    gfx::EdgeInsets caps;
    gfx::EdgeInsets insets;
};

// The two styles mirror each other: the 18-point side is on the left for style 0 and on the right
// for style 1. Both add up to 32 across and 28 down, a sum bubbleSizeWithText relies on.
std::optional<BubbleLook> lookOfStyle(int style) {
    if (style == 0)
        return BubbleLook{"zmmessage_bubble_left.png", {16, 18, 15, 14}, {14, 18, 14, 14}};
    if (style == 1)
        return BubbleLook{"zmmessage_bubble_right.png", {16, 14, 15, 18}, {14, 14, 14, 18}};
    return std::nullopt;
}

// A null message reads as empty text, so callers can clear a bubble by passing null.
std::string content(const rt::Ref<db::ManagedObject>& message) {
    return message ? message->value("content").stringValue() : std::string();
}

bool isWebURL(const std::string& text) {
    return fnd::hasPrefix(text, "http://") || fnd::hasPrefix(text, "https://");
}

}  // namespace

// The 80 x 40 frame is only a start; build or setQxMessage sets the real size.
ZMMessageBubble::ZMMessageBubble(int style) : ui::Control({0, 0, 80, 40}), m_style(style) {}

ui::Ref<ZMMessageBubble> ZMMessageBubble::createForType(int type, int style) {
    ui::Ref<ZMMessageBubble> bubble;
    switch (type) {
    case kQXMessageText:
    case kQXMessageText2:
        bubble = ui::makeRef<ZMMessageRichTextBubble>(style);
        break;
    case kQXMessagePicture:
    case kQXMessagePicture2:
        bubble = ui::makeRef<ZMMessageImageBubble>(style);
        break;
    case kQXMessageVoice:
        bubble = ui::makeRef<ZMMessageAudioBubble>(style);
        break;
    case kQXMessageAnimatedEmoticon:
        bubble = ui::makeRef<ZMMessageGifBubble>(style);
        break;
    default:
        return nullptr;
    }
    // Runs after construction because build is virtual and the subclasses' versions use
    // shared_from_this, neither of which works from the base constructor.
    bubble->build();
    return bubble;
}

// Subclasses call this first: it sets the insets they position content with, and it adds the
// background before their views so that it lies beneath them.
void ZMMessageBubble::build() {
    setBackgroundColor(gfx::Color::clear());
    m_backgroundView = ui::ImageView::create(bounds());
    m_backgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_backgroundView->setUserInteractionEnabled(false);
    if (auto look = lookOfStyle(m_style)) {
        m_backgroundView->setImage(zmqxResizableImageWithCapInsets(quilloPicture(look->picture), look->caps.top,
                                                                   look->caps.left, look->caps.bottom, look->caps.right));
        m_insets = look->insets;
    }
    addSubview(m_backgroundView);
}

// Takes the size of the content alone and adds the insets. In style 0, content of 100 x 20 gives a
// bubble of 132 x 48.
void ZMMessageBubble::fitContent(gfx::Size content) {
    const gfx::Rect old = frame();
    setFrame({old.origin, {content.width + m_insets.left + m_insets.right, content.height + m_insets.top + m_insets.bottom}});
}

// --- text ---

ui::Ref<YLAttributedLabel> ZMMessageRichTextBubble::makeLabel() {
    // Both the visible label and the one used for measuring come from here, so a font change
    // affects the two alike and the sizes keep matching.
    auto label = YLAttributedLabel::create();
    label->setFont(gfx::Font::fontWithName("Helvetica", 15));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

void ZMMessageRichTextBubble::build() {
    ZMMessageBubble::build();
    m_messageLabel = makeLabel();
    // Shares ownership with the bubble while pointing at its delegate base, so no separate owner
    // is created for the same object.
    m_messageLabel->setDelegate(ui::Ref<YLAttributedLabelDelegate>(shared_from_this(), this));
    addSubview(m_messageLabel);
}

// Measures with a throwaway label, wrapping at kTextWidth with unlimited height. The 32 and 28 are
// the summed insets of styles 0 and 1 and must change together with lookOfStyle; a bubble of
// another style has no insets and comes out smaller than this.
gfx::Size ZMMessageRichTextBubble::bubbleSizeWithText(const std::string& text) {
    auto label = makeLabel();
    label->setText(text);
    const gfx::Size size = label->sizeThatFits({kTextWidth, std::numeric_limits<double>::max()});
    return {size.width + 32, size.height + 28};
}

void ZMMessageRichTextBubble::setQxMessage(const rt::Ref<db::ManagedObject>& message) {
    ZMMessageBubble::setQxMessage(message);
    m_messageLabel->setText(content(message));
    const gfx::Size size = m_messageLabel->sizeThatFits({kTextWidth, std::numeric_limits<double>::max()});
    m_messageLabel->setFrame({m_insets.left, m_insets.top, size.width, size.height});
    fitContent(size);
}

// Returning false after the hand-over tells the label not to follow the link itself; true leaves
// the other link kinds to it.
std::optional<bool> ZMMessageRichTextBubble::attributedLabelShouldFollowLink(YLAttributedLabel&, const YLLink& link) {
    if (link.type != YLLink::kTypeLink)
        return true;
    ZMQuilloHelper::defaultHelper()->handleLinkURLInMessageContentMessageView(link.url, shared_from_this());
    return false;
}

// --- picture ---

void ZMMessageImageBubble::build() {
    ZMMessageBubble::build();
    m_messageImageView = ui::URLImageView::create({m_insets.left, m_insets.top, 80, 80});
    m_messageImageView->layer().cornerRadius = 6;
    m_messageImageView->setClipsToBounds(true);
    m_messageImageView->setUserInteractionEnabled(false);
    m_messageImageView->setDefaultImage(quilloPicture("zmmessage_image_placeholder.png"));
    addSubview(m_messageImageView);
    // With the insets of style 0 or 1 the bubble becomes 112 x 108. setQxMessage doesn't resize it
    // for the loaded picture.
    fitContent({80, 80});
}

// Returns the picture's size without insets, unlike the text counterpart. A query of
// width=120&height=90 gives 120 x 90, and width=0 leaves 80. If a name is repeated, the last
// positive number wins; an address that can't be parsed gives 80 x 80.
gfx::Size ZMMessageImageBubble::bubbleSizeWithImagePreviewURLPath(const std::string& url) {
    gfx::Size size{80, 80};
    const auto parsed = fnd::Url::urlWithString(url);
    const auto items = parsed ? parsed->queryItems() : std::nullopt;
    for (const auto& item : items.value_or(std::vector<fnd::QueryItem>{})) {
        const auto number = fnd::Value(item.value).asReal();
        if (!number || *number <= 0)
            continue;
        if (item.name == "width")
            size.width = *number;
        else if (item.name == "height")
            size.height = *number;
    }
    return size;
}

void ZMMessageImageBubble::setQxMessage(const rt::Ref<db::ManagedObject>& message) {
    ZMMessageBubble::setQxMessage(message);
    const std::string preview = message ? message->value("imagePreviewURL").stringValue() : std::string();
    // Anything but a web address keeps the placeholder.
    if (fnd::hasPrefix(preview, "http"))
        m_messageImageView->setUrlPath(preview);
}

// --- voice ---

ZMMessageAudioIndicator::ZMMessageAudioIndicator(int style) : ui::View({0, 0, 23, 36}), m_style(style) {}

ui::Ref<ZMMessageAudioIndicator> ZMMessageAudioIndicator::create(int style) {
    auto indicator = ui::makeRef<ZMMessageAudioIndicator>(style);
    indicator->setUserInteractionEnabled(false);
    indicator->setBackgroundColor(gfx::Color::clear());
    const std::string side = style == 1 ? "right" : "left";
    indicator->m_imageView = ui::ImageView::create(indicator->bounds());
    indicator->m_imageView->setImage(quilloPicture("zmmessage_bubble_audio_" + side + "_mark.png"));
    std::vector<gfx::ImageRef> frames;
    // The frames run from the null picture through 1, 2 and 3. A picture that can't be loaded is
    // left out, which shortens the sequence instead of putting an empty frame in it.
    for (const std::string& name : {std::string("zmmessage_bubble_audio_null.png"),
                                    "zmmessage_bubble_audio_" + side + "_1.png", "zmmessage_bubble_audio_" + side + "_2.png",
                                    "zmmessage_bubble_audio_" + side + "_3.png"})
        if (auto picture = quilloPicture(name))
            frames.push_back(picture);
    indicator->m_imageView->setAnimationImages(std::move(frames));
    indicator->m_imageView->setAnimationDuration(1.0);
    indicator->addSubview(indicator->m_imageView);
    return indicator;
}

void ZMMessageAudioIndicator::startAnimating() {
    m_imageView->startAnimating();
    // isAnimating() reports this flag and not the image view's own state, so animation has to be
    // started and stopped through these two methods.
    m_isAnimating = true;
}

void ZMMessageAudioIndicator::stopAnimating() {
    m_imageView->stopAnimating();
    m_isAnimating = false;
}

void ZMMessageAudioBubble::build() {
    ZMMessageBubble::build();
    // A fixed size that ignores the insets: the label begins at x = 24 and the indicator covers 60
    // to 83, whatever the duration.
    setFrame({0, 0, 114, 55});
    m_durationLabel = ui::Label::create({24, 15, 29, 10});
    m_durationLabel->setBackgroundColor(gfx::Color::clear());
    m_durationLabel->setTextColor(m_style == 1 ? gfx::Color::white(184 / 255.0) : gfx::Color::gray());
    addSubview(m_durationLabel);
    m_messageAudioIndicator = ZMMessageAudioIndicator::create(m_style);
    m_messageAudioIndicator->setFrame({60, 10, 23, 36});
    addSubview(m_messageAudioIndicator);
}

void ZMMessageAudioBubble::setQxMessage(const rt::Ref<db::ManagedObject>& message) {
    ZMMessageBubble::setQxMessage(message);
    // A null message shows as 0 seconds. The label is refitted to its text afterwards, but the
    // bubble keeps its width.
    const std::int64_t seconds = message ? message->value("duration").intValue() : 0;
    m_durationLabel->setText(std::to_string(seconds) + "\"");
    m_durationLabel->sizeToFit();
}

// --- animated emoticon ---

void ZMMessageGifBubble::build() {
    ZMMessageBubble::build();
    fitContent({kEmoticonSide, kEmoticonSide});
}

// Swaps the shown view: the old one leaves the bubble before the reference is replaced, and null
// just clears it. The frame is forced to the emoticon square, whatever size the view came with.
void ZMMessageGifBubble::setGifImageView(ui::Ref<ui::ImageView> view) {
    if (m_gifImageView)
        m_gifImageView->removeFromSuperview();
    m_gifImageView = std::move(view);
    if (!m_gifImageView)
        return;
    m_gifImageView->setFrame({m_insets.left, m_insets.top, kEmoticonSide, kEmoticonSide});
    addSubview(m_gifImageView);
}

void ZMMessageGifBubble::setQxMessage(const rt::Ref<db::ManagedObject>& message) {
    ZMMessageBubble::setQxMessage(message);
    const std::string code = content(message);
    // A reused bubble drops the picture of its last message; a late answer for it is ignored.
    setGifImageView(nullptr);
    // Marks which answer is still wanted. If the bubble goes from code A to code B while A loads,
    // A's answer finds B here and is dropped.
    m_loadingCode = code;
    // A weak reference, so a pending load neither keeps a discarded bubble alive nor touches it
    // afterwards.
    const auto weak = ui::Weak<ZMMessageGifBubble>(std::static_pointer_cast<ZMMessageGifBubble>(shared_from_this()));
    // Shared ending of both loading paths. A null animation, meaning a failed decode, leaves the
    // bubble empty.
    const auto show = [weak, code](const std::shared_ptr<GifImage>& animation) {
        auto bubble = weak.lock();
        if (bubble && bubble->m_loadingCode == code && animation)
            bubble->setGifImageView(animation->getAnimationImagView());
    };
    // The catalogue is asked first, so a known code never reaches the URL check. The background
    // job captures only the file name and doesn't touch the bubble.
    if (auto known = EmoticonFactory::getEmoticonInfoByEmoticon(code, EmoticonFactory::Animated)) {
        // The catalogue's animations are decoded once, away from the main thread.
        fnd::runInBackground([file = known->fileName] { return EmoticonFactory::getAnimateEmoticonImage(file); }, show);
        return;
    }
    // Someone else's message names the picture: only a web address is fetched, within the picture
    // loader's limits.
    if (!isWebURL(code))
        return;
    ui::loadPicture(code, [show](const gfx::ImageRef& picture, const fnd::Error*) {
        // A failed fetch ends here; the bubble stays without a picture, and the error isn't shown.
        if (!picture)
            return;
        auto gif = std::make_shared<GifImage>();
        gif->decodeGifWithDataResourceRef(picture);
        show(gif);
    });
}

}  // namespace zm::msg
