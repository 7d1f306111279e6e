/*
 * Helpers shared by the scanner's screens; the one thing they keep between calls is a generated
 * address in the user defaults. The text and picture setters find a view by its tag under a parent
 * and do nothing when the view is missing or of another type, so callers need not check. Beside
 * them stand frame and animation helpers, bitmap work (scale, blur, crop), link tests that read
 * their lists from the settings, and date texts. Setters that adjust a frame note the old one
 * before setting the text, because setting it can resize the view.
 */
#include "scanner/screens/rlGlobalFunction.h"

#include "scanner/screens/rlUQWidgets.h"
#include "scanner/styles/rlGlobalStyle.h"

#include "core/PlugInManager.h"
#include "core/ZMSPage.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/AttributedTextLayout.h"
#include "platform/media/FrameImage.h"
#include "platform/media/SampleBuffer.h"
#include "platform/security/Random.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "shell/screens/ImageHelpers.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StyledText.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zm {
namespace {

using ui::Ref;
using ui::View;

// The style of every run of spaces combineFormatString makes, so a given count is equally wide
// whatever styles stand around it.
constexpr const char* kSpacerClass = "Arial14Color51";
constexpr const char* kAdjustingAnimationKey = "animateOpacity";
// Changing this key would orphan the stored address and make macaddress generate another.
constexpr const char* kDeviceAddressKey = "FennixDeviceAddress";
constexpr const char* kPriceDecimalsClass = "priceTextYellow12";

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    // Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through intact. The
    // unsigned parameter keeps bytes above 127 from becoming negative in the comparison.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

bool lacksTextArguments(ui::View* parent, int tag, const std::string& text, const std::string& styleName) {
    return tag <= 0 || !parent || text.empty() || styleName.empty();
}

rlStyleTextTarget* styleTextTarget(View* view) {
    // A null view casts to null, so a missing view and one that takes no styled text look the same
    // to callers.
    return dynamic_cast<rlStyleTextTarget*>(view);
}

// Reads a settings list in lower case. Callers must lower their own side before comparing, and an
// empty list matches nothing.
std::vector<std::string> settingsList(std::string_view path) {
    std::vector<std::string> list;
    for (const fnd::Value& entry : fnd::Settings::shared().value(path).arrayValue())
        list.push_back(lowerAscii(entry.stringValue()));
    return list;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // Only the text is lowered, so the prefix must already be in lower case.
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == prefix;
}

std::optional<fnd::Url> parsedLink(std::string_view link) {
    return fnd::Url::urlWithString(link);
}

// One pass of the blur: each colour byte becomes the mean of the 16 x 16 window around it (pixels outside
// the bitmap count as 0), as two running sums, along the rows and then down the columns.
void boxBlurPass(std::vector<std::uint8_t>& rgba, int width, int height) {
    constexpr int kHalf = 8;   // the window spans x - 8 .. x + 7
    constexpr int kShift = 8;  // the window's area, 16 x 16, is 2^8
    const auto at = [width](int x, int y) { return (static_cast<std::size_t>(y) * width + x) * 4; };
    // Holds row sums, not means: up to 16 x 255 = 4080, too much for a byte. Dividing only once,
    // after the columns, avoids rounding twice.
    std::vector<std::uint32_t> across(static_cast<std::size_t>(width) * height * 3);
    // prefix[i] is the sum of the first i values, so any window is one subtraction. Entry 0 is
    // never written and stays 0; the extra element holds the total. Sized for the longer side,
    // because rows and columns share it.
    std::vector<std::uint32_t> prefix(static_cast<std::size_t>(std::max(width, height)) + 1);
    for (int y = 0; y < height; ++y)
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < width; ++x)
                prefix[x + 1] = prefix[x] + rgba[at(x, y) + c];
            // For x = 20 in a wide row this is prefix[28] - prefix[12], the 16 values from 12 to
            // 27. The min and max cut the window at the bitmap's edges.
            for (int x = 0; x < width; ++x)
                across[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    prefix[std::min(width, x + kHalf)] - prefix[std::max(0, x - kHalf)];
        }
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < height; ++y)
                prefix[y + 1] = prefix[y] + across[(static_cast<std::size_t>(y) * width + x) * 3 + c];
            // The full window of 255s sums to 65280, and shifted by 8 gives 255, so the byte
            // cannot overflow. The divisor stays 256 at the edges too, which darkens them: the
            // corner of a white bitmap has 64 pixels in its window, and 16320 >> 8 is 63.
            for (int y = 0; y < height; ++y)
                rgba[at(x, y) + c] = static_cast<std::uint8_t>(
                    (prefix[std::min(height, y + kHalf)] - prefix[std::max(0, y - kHalf)]) >> kShift);
        }
    // The result is opaque throughout; the alpha that was there is not blurred but replaced.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba[at(x, y) + 3] = 255;
}

std::string addressText(const std::vector<std::uint8_t>& bytes) {
    // Six pairs of digits and five colons make 17 characters, plus the terminating zero. The
    // caller must pass at least six bytes.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    return text;
}

}  // namespace

void rlGlobalFunction::setButtonTextWithParentWithTagWithClass(const std::string& text, View* parent, int tag,
                                                               const std::string& styleName) {
    // Offset 0 makes the longer method return right after setting the text, so the direction
    // passed here has no effect.
    setButtonTextWithParentWithTagWithClassOffsetLeftOrRight(text, parent, tag, styleName, 0, true);
}

void rlGlobalFunction::setButtonTextWithParentWithTagWithClassOffsetLeftOrRight(const std::string& text, View* parent,
                                                                                int tag, const std::string& styleName,
                                                                                double offset, bool leftOrRight) {
    if (lacksTextArguments(parent, tag, text, styleName))
        return;
    Ref<View> view = parent->viewWithTag(tag);
    auto* target = styleTextTarget(view.get());
    if (!target)
        return;
    // Taken before the text is set, since setting it may change the frame.
    const gfx::Rect before = view->frame();
    target->setStyleTextWithClass(text, styleName);
    // Zero means no placing at all, so a view cannot be put at x = 0 this way.
    if (offset == 0)
        return;
    const gfx::Size fitted = view->sizeThatFits(before.size);
    const double width = std::min(before.width(), fitted.width);
    // The offset is the left edge when leftOrRight is true and the right edge otherwise. With a
    // view 100 wide, text that fits in 60 and offset 200, the view spans 200 to 260 or 140 to 200.
    // The width never grows past the old one.
    const double x = leftOrRight ? offset : offset - width;
    view->setFrame({x, before.y(), width, before.height()});
}

// Sets the text and returns the change in height, for the caller to move what lies below. The view
// only ever shrinks, so the result is zero or negative: text 34 high in a view 60 high gives -26.
// Zero also stands for bad arguments, a missing view and adjustHeight being false.
double rlGlobalFunction::setButtonTextWithParentWithTagWithClassAdjustHeight(const std::string& text, View* parent,
                                                                             int tag, const std::string& styleName,
                                                                             bool adjustHeight) {
    if (lacksTextArguments(parent, tag, text, styleName))
        return 0;
    Ref<View> view = parent->viewWithTag(tag);
    auto* target = styleTextTarget(view.get());
    if (!target)
        return 0;
    const gfx::Rect before = view->frame();
    target->setStyleTextWithClass(text, styleName);
    if (!adjustHeight)
        return 0;
    // An unknown class is measured in the 17-point system font, so a height still comes out.
    const auto baseFont = rlGlobalStyle::fontOfClass(styleName).value_or(gfx::Font::systemFont(17));
    gfx::TextLayoutOptions options;
    options.constraint = {before.width(), 0};
    options.defaultFont = baseFont;
    // Measured from the same class and text that were just set, wrapped at the old width.
    const gfx::AttributedTextLayout layout(ui::attributedTextFromMarkup(rlSpanMarkup(styleName, text), baseFont), options);
    const double height = std::min(layout.size().height, before.height());
    // The styled text sized the view to one line; the width stays the label's.
    view->setFrame({before.x(), before.y(), before.width(), height});
    return height - before.height();
}

void rlGlobalFunction::setLabelTextWithParentWithTagWithClass(const std::string& text, View* parent, int tag,
                                                              const std::string& styleName) {
    if (lacksTextArguments(parent, tag, text, styleName))
        return;
    if (auto* target = styleTextTarget(parent->viewWithTag(tag).get()))
        target->setStyleTextWithClass(text, styleName);
}

void rlGlobalFunction::setLabelTextWithParentWithTagWithClassLinebreakURL(const std::string& text, View* parent,
                                                                          int tag, const std::string& styleName,
                                                                          bool lineBreak, bool links) {
    // Unlike the plain setter, an empty style name is let through to the label.
    if (tag <= 0 || !parent || text.empty())
        return;
    if (auto label = std::dynamic_pointer_cast<rlUQLabel1>(parent->viewWithTag(tag)))
        label->setStyleTextWithClassLinbreakWithURL(text, styleName, lineBreak, links);
}

void rlGlobalFunction::setLabelHtmlWithParentWithTag(const std::string& html, View* parent, int tag) {
    if (tag <= 0 || !parent || html.empty())
        return;
    if (auto label = std::dynamic_pointer_cast<ui::StyledLabel>(parent->viewWithTag(tag)))
        label->setHtml(html);
}

void rlGlobalFunction::setTextWithLineBreakWithParentWithTag(const std::string& html, View* parent, int tag) {
    if (tag <= 0 || !parent || html.empty())
        return;
    if (auto label = std::dynamic_pointer_cast<rlUQLabel1>(parent->viewWithTag(tag)))
        label->setTextWithLineBreak(html);
}

void rlGlobalFunction::setCardStyleParentWithTag(const std::string& styleName, View* parent, int tag) {
    if (tag <= 0 || !parent)
        return;
    if (auto styled = std::dynamic_pointer_cast<ui::StyledView>(parent->viewWithTag(tag)))
        styled->setStyle(rlGlobalStyle::classStyleNamed(styleName));
}

void rlGlobalFunction::setImageToViewWithParentWithTag(const gfx::ImageRef& image, View* parent, int tag) {
    if (tag <= 0 || !parent || !image)
        return;
    if (auto imageView = std::dynamic_pointer_cast<ui::ImageView>(parent->viewWithTag(tag)))
        imageView->setImage(image);
}

void rlGlobalFunction::setImageURLWithParentWithTagPlaceholder(const std::string& url, View* parent, int tag,
                                                               const gfx::ImageRef& placeholder) {
    if (tag <= 0 || !parent)
        return;
    auto imageView = std::dynamic_pointer_cast<ui::ImageView>(parent->viewWithTag(tag));
    if (!imageView)
        return;
    // Without a placeholder the view keeps the picture it had until the new one arrives; with an
    // empty address that is where it ends.
    if (placeholder)
        imageView->setImage(placeholder);
    if (url.empty())
        return;
    // A later picture of the view wins; the view may be gone when the picture arrives.
    ui::loadPicture(url, [weakView = ui::Weak<ui::ImageView>(imageView)](const gfx::ImageRef& picture, const fnd::Error*) {
        // A failed load brings no picture, and the placeholder stays.
        if (auto shown = weakView.lock(); shown && picture)
            shown->setImage(picture);
    });
}

void rlGlobalFunction::setViewStyleParentTagTouchSel(const std::string& styleName, ui::ViewController& parent, int tag,
                                                     std::function<void()> touchAction) {
    auto styled = std::dynamic_pointer_cast<ui::StyledView>(parent.view()->viewWithTag(tag));
    if (!styled)
        return;
    styled->setStyle(rlGlobalStyle::classStyleNamed(styleName));
    if (!touchAction)
        return;
    // Each call adds another recognizer and removes none, so calling this twice with an action for
    // the same view makes one tap run both actions.
    auto recognizer = rlTapGestureRecognizer::create();
    recognizer->setNumberOfTapsRequired(1);
    recognizer->setNumberOfTouchesRequired(1);
    recognizer->addAction([action = std::move(touchAction)](ui::GestureRecognizer&) { action(); });
    styled->addGestureRecognizer(recognizer);
}

// Builds markup from a flat list of style, text, style, text. Two styles are special: a single
// space takes its text as a number of spaces, and the price decimals class keeps only what follows
// from the point. A last style without a text is ignored.
std::string rlGlobalFunction::combineFormatString(const std::vector<std::string>& list) {
    std::string markup;
    markup.reserve(800);
    // Written as index + 1 < size, because size - 1 would wrap round for an empty list.
    for (std::size_t index = 0; index + 1 < list.size(); index += 2) {
        const std::string& style = list[index];
        const std::string& text = list[index + 1];
        if (style == " ") {
            const std::int32_t count = fnd::intValue(text);
            // A negative count would become a huge size after the cast, so it is raised to 0
            // first.
            markup += rlSpanMarkup(kSpacerClass, std::string(static_cast<std::size_t>(std::max(0, count)), ' '));
        } else if (style == kPriceDecimalsClass) {
            const auto point = text.find('.');
            // With "12.50" this class shows ".50"; with "12" there is nothing to show, and the
            // separating space is left out as well.
            if (point == std::string::npos)
                continue;
            markup += rlSpanMarkup(style, text.substr(point));
        } else {
            markup += rlSpanMarkup(style, text);
        }
        // Pieces are parted by a space outside the spans, so the last one ends with a space too.
        markup += ' ';
    }
    return markup;
}

void rlGlobalFunction::changeViewToNewHeight(View& view, double height) {
    gfx::Rect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

void rlGlobalFunction::changeViewToNewWidth(View& view, double width) {
    gfx::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void rlGlobalFunction::offsetViewToNewY(View& view, double y) {
    gfx::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void rlGlobalFunction::offsetViewToNewX(View& view, double x) {
    gfx::Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

double rlGlobalFunction::getTextWidthWithClass(const std::optional<std::string>& text, const std::string& styleName) {
    const auto font = rlGlobalStyle::fontOfClass(styleName);
    // No text and a class without a font both give 0, which a caller cannot tell from an empty
    // text.
    if (!text || !font)
        return 0;
    return gfx::widthOfText(*text, *font);
}

gfx::ImageRef rlGlobalFunction::imageFromSampleBuffer(const media::SampleBuffer& sample) {
    if (sample.isEmpty())
        return nullptr;
    return media::imageFromFrame(sample.frame());
}

// Shrinks a picture without ever enlarging it, keeping its proportions. It is turned upright
// first, so width and height are those the user sees and the result needs no orientation.
fnd::Result<gfx::ImageRef> rlGlobalFunction::scaledUIImageWithNewSize(const gfx::OrientedImage& image,
                                                                       gfx::Size newSize) {
    auto upright = gfx::uprightImage(image);
    if (!upright)
        return upright.error();
    const gfx::Size size = (*upright)->size();
    double ratio = 1;
    // The longer side alone sets the ratio: 4000 x 3000 into 800 x 800 gives 0.2 and 800 x 600. A
    // square newSize therefore bounds both sides. The outer min keeps the ratio from passing 1.
    if (size.width > newSize.width || size.height > newSize.height)
        ratio = std::min(1.0, size.width > size.height ? newSize.width / size.width : newSize.height / size.height);
    const gfx::Size scaled{std::round(size.width * ratio), std::round(size.height * ratio)};
    gfx::ImageRef drawn = rescaleImageToSize(*upright, scaled);
    if (!drawn)
        return fnd::makeError("zm.scanner", 1, "the picture could not be redrawn at that size");
    return drawn;
}

// Blurs the stored pixels in three box passes, which together come close to a Gaussian blur. The
// orientation is handed on unchanged, since the pixels were never turned.
std::optional<gfx::OrientedImage> rlGlobalFunction::doBlurImg(const gfx::OrientedImage& image) {
    if (!image.bitmap || image.bitmap->pixelWidth() == 0 || image.bitmap->pixelHeight() == 0)
        return std::nullopt;
    const int width = image.bitmap->pixelWidth(), height = image.bitmap->pixelHeight();
    // The bitmap the box runs over holds premultiplied colours.
    const gfx::PixelBytes straight = image.bitmap->rgba();
    std::vector<std::uint8_t> rgba(straight.begin(), straight.end());
    // Premultiplying keeps the hidden colour of transparent pixels from bleeding into their
    // neighbours. Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. It must
    // come before the first pass, which overwrites alpha with 255.
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4)
        for (int c = 0; c < 3; ++c)
            rgba[at + c] = static_cast<std::uint8_t>((rgba[at + c] * rgba[at + 3] + 127) / 255);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurPass(rgba, width, height);
    auto blurred = gfx::Image::create(width, height, rgba, 1.0);
    if (!blurred)
        return std::nullopt;
    return gfx::OrientedImage{blurred, image.orientation};
}

// Takes a rectangle on the picture as shown to the matching one in its stored pixels, which differ
// whenever the orientation is not upright.
gfx::Rect rlGlobalFunction::convertCropRectForImage(const gfx::Rect& rect, const gfx::OrientedImage& image) {
    return gfx::storedRectForShownRect(rect, image.orientation, image.size());
}

std::optional<gfx::OrientedImage> rlGlobalFunction::cropImageWithRect(const gfx::OrientedImage& image,
                                                                      const gfx::Rect& rect) {
    if (!image.bitmap)
        return std::nullopt;
    // Both sides go to the nearest multiple of 8 while the centre stays put. A rectangle at 10, 10
    // of 100 x 50 becomes 104 x 48 at 8, 11. A side under 4 rounds to 0, and the crop is refused.
    const double width = std::round(rect.width() / 8) * 8;
    const double height = std::round(rect.height() / 8) * 8;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const gfx::Rect even{rect.midX() - width / 2, rect.midY() - height / 2, width, height};
    // Rounding is done in shown coordinates and only then converted, because the bitmap is cut in
    // its stored orientation.
    const gfx::ImageRef cut = cropImageToRect(image.bitmap, convertCropRectForImage(even, image));
    if (!cut)
        return std::nullopt;
    // The cut keeps the stored pixel order, so it needs the source's orientation to be shown the
    // right way up.
    return gfx::OrientedImage{gfx::Image::create(cut->pixelWidth(), cut->pixelHeight(), cut->rgba(), 1.0),
                              image.orientation};
}

void rlGlobalFunction::addAdjustingAnimationToLayerRemoveAnimation(ui::Layer& layer, bool removeAnimation) {
    // Removing the old run first lets the blink start afresh; without it, a blink still on the
    // layer is left to finish and nothing is added.
    if (removeAnimation)
        layer.removeAnimation(kAdjustingAnimationKey);
    if (layer.animationForKey(kAdjustingAnimationKey))
        return;
    layer.hidden = false;
    auto blink = ui::BasicAnimation::create("opacity");
    blink->fromValue = 1.0;
    blink->toValue = 0.0;
    blink->duration = 0.3;
    // With the way back, one blink takes 0.6 seconds and ends at full opacity.
    blink->autoreverses = true;
    blink->repeatCount = 1;  // two runs in all
    layer.addAnimation(blink, kAdjustingAnimationKey);
}

// Slides a view in from a screen edge or out to it while fading. Showing ends at the frame the
// view has on entry, and hiding leaves the view beyond the edge, so its frame must be restored
// before it is shown again. An unknown side only fades.
void rlGlobalFunction::animationViewFromShowOrHide(View& view, int side, bool show) {
    const gfx::Rect frame = view.frame();
    const gfx::Rect screen = ui::Screen::bounds();
    gfx::Rect away = frame;
    switch (side) {
    case kSideTop:
        // Just out of sight: with the screen's top at 0, a view 200 high goes to y = -200.
        away.origin.y = screen.minY() - frame.height();
        break;
    case kSideBottom:
        away.origin.y = screen.maxY();
        break;
    case kSideLeft:
        away.origin.x = screen.minX() - frame.width();
        break;
    case kSideRight:
        away.origin.x = screen.maxX();
        break;
    default:
        break;
    }
    // The starting state is set outside the animation block, so the view jumps there and only the
    // way to the end state is animated.
    view.setAlpha(show ? 0 : 1);
    if (show)
        view.setFrame(away);
    ui::Animation::animateWithDuration(0.4, [&] {
        view.setFrame(show ? frame : away);
        view.setAlpha(show ? 1 : 0);
    });
}

// Returns a random address in MAC form, not the hardware's, and keeps it so later calls give the
// same one. Without random bytes it returns nothing and stores nothing.
std::optional<std::string> rlGlobalFunction::macaddress() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // 17 is the length addressText produces; a stored text of another length is replaced.
    if (auto kept = defaults.stringForKey(kDeviceAddressKey); kept && kept->size() == 17)
        return kept;
    auto random = sec::randomBytes(6);
    if (!random)
        return std::nullopt;
    std::vector<std::uint8_t> bytes = std::move(*random);
    // A locally administered, single-station address: it can never be a maker's hardware address.
    bytes[0] = static_cast<std::uint8_t>((bytes[0] & 0xFC) | 0x02);
    const std::string address = addressText(bytes);
    (void)defaults.setObjectForKey(fnd::Value(address), kDeviceAddressKey);
    // A failed write does not matter to this caller, but the next call will then make a different
    // address.
    return address;
}

std::string rlGlobalFunction::resourcePath() {
    return fnd::Paths::join(fnd::Paths::bundleFolder(), "fennix.bundle");
}

gfx::ImageRef rlGlobalFunction::bundleImageNamed(const std::string& name) {
    if (name.empty())
        return nullptr;
    const bool hasExtension = fnd::hasSuffix(name, ".png") || fnd::hasSuffix(name, ".PNG");
    // Both spellings of the ending have four characters, so one cut serves either.
    const std::string stem = hasExtension ? name.substr(0, name.size() - 4) : name;
    // The screen's double-resolution picture first, as the phone picks it.
    for (const std::string& file : {stem + "@2x.png", stem + (hasExtension ? name.substr(name.size() - 4) : ".png")}) {
        auto image = gfx::Image::imageWithContentsOfFile(fnd::Paths::join(resourcePath(), file));
        if (image && *image)
            return *image;
    }
    return nullptr;
}

bool rlGlobalFunction::isEmptyString(const fnd::Value& object) {
    // Anything that is not a string counts as empty, a number included.
    return !object.isString() || object.stringValue().empty();
}

bool rlGlobalFunction::isURLString(std::string_view text) {
    return startsWithIgnoringCase(text, "http://") || startsWithIgnoringCase(text, "https://");
}

std::string rlGlobalFunction::replaceSpecial(std::string_view text) {
    // Only the ampersand is escaped, not angle brackets or quotes. Running it twice escapes the
    // ampersand of the first result again, so it must be applied once.
    return fnd::stringByReplacingOccurrencesOfString(text, "&", "&amp;");
}

std::string rlGlobalFunction::replaceSpecialReverse(std::string_view text) {
    return fnd::stringByReplacingOccurrencesOfString(text, "&amp;", "&");
}

void rlGlobalFunction::showHUDMessageParentDuration(const std::string& message, const Ref<View>& parent,
                                                   double seconds) {
    // Posted to the main loop, so it runs after the current work; a parent that has gone by then
    // gets no message.
    fnd::MainLoop::main().post([message, weakParent = ui::Weak<View>(parent), seconds] {
        auto view = weakParent.lock();
        if (!view)
            return;
        // Takes down the messages already on the view one after another, without animation, so
        // that they do not pile up under the new one.
        while (ui::ProgressHUD::hideHUDForView(*view, false)) {
        }
        auto hud = ui::ProgressHUD::createForView(*view);
        hud->setMode(ui::ProgressHUDMode::Text);
        hud->setLabelText(message);
        hud->setMargin(10);
        hud->setYOffset(10);
        hud->setRemoveFromSuperViewOnHide(true);
        view->addSubview(hud);
        hud->show(true);
        hud->hideAfterDelay(true, seconds);
    });
}

// True when the link's host is the domain itself or a subdomain of it. The host is lowered but the
// domain is not, so the domain must be given in lower case.
bool rlGlobalFunction::isValidUrlForHost(std::string_view link, std::string_view domain) {
    if (link.empty() || domain.empty())
        return false;
    const auto url = parsedLink(link);
    if (!url || !url->host() || url->host()->empty())
        return false;
    const std::string host = lowerAscii(*url->host());
    if (host == domain)
        return true;
    // The character before the ending must be a point. For "example.com", "shop.example.com" has
    // one at index 16 - 11 - 1 = 4 and passes, while "myexample.com" has a "y" at index 1 and is
    // refused.
    return host.size() > domain.size() && fnd::hasSuffix(host, domain) && host[host.size() - domain.size() - 1] == '.';
}

bool rlGlobalFunction::canOpenURLSafely(std::string_view link) {
    std::string address(link);
    // A link typed without a scheme gets one, as the host could not be told from the path
    // otherwise.
    if (!startsWithIgnoringCase(address, "http://") && !startsWithIgnoringCase(address, "https://"))
        address = "http://" + address;
    const auto url = parsedLink(address);
    if (!url || !url->host())
        return false;
    const std::string& host = *url->host();
    if (host.size() <= 4)
        return false;
    const std::string_view head = std::string_view(host).substr(0, host.size() - 4);
    const auto dot = head.rfind('.');
    const std::string domain = dot == std::string_view::npos ? host : host.substr(dot + 1);
    const auto trusted = settingsList("scanner.trustedDomains");
    return std::find(trusted.begin(), trusted.end(), domain) != trusted.end();
}

bool rlGlobalFunction::isOtherApplicationURL(std::string_view link) {
    const auto url = parsedLink(link);
    if (!url || url->scheme().empty())
        return false;
    const std::string scheme = lowerAscii(url->scheme());
    // Web links and schemes that the application maps to its own controllers are not for others.
    // The map is asked with the scheme as written, not the lowered one.
    if (scheme == "http" || scheme == "https" || PlugInManager::scheme2ControllerMap().contains(url->scheme()))
        return false;
    return ui::Application::sharedApplication().canOpenURL(std::string(link));
}

// Tells only whether the settings list the scheme; whether an application can take the link is
// what isOtherApplicationURL asks.
bool rlGlobalFunction::mayOpenOtherApplicationURL(std::string_view link) {
    const auto url = parsedLink(link);
    if (!url)
        return false;
    const auto allowed = settingsList("scanner.appSchemes");
    return std::find(allowed.begin(), allowed.end(), lowerAscii(url->scheme())) != allowed.end();
}

// Hands a barcode to the separate scanner application or, when that cannot be opened, goes to its
// store page from the settings. No code means nothing happens at all, but an empty one is still
// handed over.
void rlGlobalFunction::jumpToFennix(const std::optional<std::string>& code) {
    if (!code)
        return;
    auto& application = ui::Application::sharedApplication();
    if (application.canOpenURL(kFennixAppURL)) {
        (void)ZMSPage::enter("Page_Open_Fennix");
        // The code travels as JSON in the query, so it is written as JSON first and escaped
        // afterwards; the other order would leave quotes and braces bare in the address.
        const std::string data = fnd::Json::write(fnd::Value::dictionary({{"barcode", fnd::Value(*code)}}));
        application.openURL(std::string("fennix://barcode/?data=") + fnd::percentEscape(data));
        return;
    }
    (void)ZMSPage::enter("Page_Install_Fennix");
    const std::string storePage = fnd::Settings::shared().stringValue("scanner.fennixStorePage");
    if (!storePage.empty())
        application.openURL(storePage);
}

std::optional<fnd::Date> rlGlobalFunction::string2Date(std::string_view text) {
    // The pattern is 16 characters long. Longer texts are cut to it, so "2014-05-06 12:30:45" is
    // read without its seconds, and shorter ones are refused before substr.
    if (text.size() < 16)
        return std::nullopt;
    return fnd::DateFormatter("yyyy-MM-dd HH:mm").dateFromString(text.substr(0, 16));
}

std::string rlGlobalFunction::sinceNow(fnd::Date date) {
    const double age = fnd::Date::now().timeIntervalSinceDate(date);
    // The absolute value lets a date slightly ahead of this clock count as just now.
    if (std::fabs(age) < 3600)
        return "刚刚";
    // The largest unit is tested first and fractions are dropped: 10 days give 1 week, 36 hours
    // give 1 day and 7199 seconds give 1 hour.
    if (age >= 7 * 86400)
        return fnd::stringWithFormat("%d周前", static_cast<int>(age / (7 * 86400)));
    if (age >= 86400)
        return fnd::stringWithFormat("%d天前", static_cast<int>(age / 86400));
    return fnd::stringWithFormat("%d小时前", static_cast<int>(age / 3600));
}

std::string rlGlobalFunction::getStringFromDate(fnd::Date date) {
    // The year is left out, so the text cannot be turned back by string2Date.
    return fnd::DateFormatter("MM-dd HH:mm").stringFromDate(date);
}

}  // namespace zm
