#pragma once
// The scanner's shared UI operations (class operations only): styled text into tagged labels and
// buttons, view resizing, pictures of the scanner's resource folder, camera frames as pictures, short
// text messages, link tests, and the hand-off of a code to the separate scanner application. Styles
// are the text classes of rlGlobalStyle. Main thread only, except showHUDMessage (any thread).

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageOrientation.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {
class SampleBuffer;
}
namespace ui {
class Layer;
class ViewController;
}

namespace zm {

// The separate scanner application's scheme.
inline constexpr const char* kFennixAppURL = "fennix://";

class rlGlobalFunction {
public:
    rlGlobalFunction() = delete;

    // --- styled text into tagged views (nothing without a tag above 0, a text or a style name) ---
    static void setButtonTextWithParentWithTagWithClass(const std::string& text, ui::View* parent, int tag,
                                                        const std::string& styleName);
    // Offset 0: the text only; otherwise the view shrinks to its text (never grows) and its left edge
    // (flag) or right edge goes to the offset.
    static void setButtonTextWithParentWithTagWithClassOffsetLeftOrRight(const std::string& text, ui::View* parent,
                                                                         int tag, const std::string& styleName,
                                                                         double offset, bool leftOrRight);
    // With the flag the view's height fits its text, never beyond its old height; answers the change of
    // height (0 or negative), 0 without the flag or when nothing was set.
    static double setButtonTextWithParentWithTagWithClassAdjustHeight(const std::string& text, ui::View* parent,
                                                                      int tag, const std::string& styleName,
                                                                      bool adjustHeight);
    static void setLabelTextWithParentWithTagWithClass(const std::string& text, ui::View* parent, int tag,
                                                       const std::string& styleName);
    static void setLabelTextWithParentWithTagWithClassLinebreakURL(const std::string& text, ui::View* parent, int tag,
                                                                   const std::string& styleName, bool lineBreak,
                                                                   bool links);
    static void setLabelHtmlWithParentWithTag(const std::string& html, ui::View* parent, int tag);
    static void setTextWithLineBreakWithParentWithTag(const std::string& html, ui::View* parent, int tag);
    static void setCardStyleParentWithTag(const std::string& styleName, ui::View* parent, int tag);
    static void setImageToViewWithParentWithTag(const gfx::ImageRef& image, ui::View* parent, int tag);
    // The tagged image view loads the URL through the picture cache, with the placeholder meanwhile.
    static void setImageURLWithParentWithTagPlaceholder(const std::string& url, ui::View* parent, int tag,
                                                        const gfx::ImageRef& placeholder);
    // The parent's tagged styled view gets the class style; with an action a highlighting tap recognizer
    // (rlTapGestureRecognizer) sends it.
    static void setViewStyleParentTagTouchSel(const std::string& styleName, ui::ViewController& parent, int tag,
                                              std::function<void()> touchAction = {});

    // Markup from (style, text) pairs; an odd last element is ignored. Style " " gives a spacer of n
    // blanks, "priceTextYellow12" the decimals of a price (nothing without a "."). Texts are escaped.
    static std::string combineFormatString(const std::vector<std::string>& list);

    // --- geometry ---
    static void changeViewToNewHeight(ui::View& view, double height);
    static void changeViewToNewWidth(ui::View& view, double width);
    static void offsetViewToNewY(ui::View& view, double y);
    static void offsetViewToNewX(ui::View& view, double x);
    // Width of the text in the font of the style sheet's text class; 0 without a text or a font.
    static double getTextWidthWithClass(const std::optional<std::string>& text, const std::string& styleName);

    // --- pictures ---
    // A copy of the camera frame's pixels; none for an empty frame.
    static gfx::ImageRef imageFromSampleBuffer(const media::SampleBuffer& sample);
    // The picture file "<resource path>/<name>[.png]" (its "@2x" file first); none for no name or no such
    // file.
    static gfx::ImageRef bundleImageNamed(const std::string& name);
    // The scanner's resource folder (the application bundle's "fennix.bundle").
    static std::string resourcePath();

    // --- pictures the screens do not use ---
    // Upright, and reduced when larger than the size either way: a picture wider than tall to the size's
    // width, any other to its height, keeping its aspect; never enlarged (whole pixels, scale 1). Fails for
    // a flag outside the eight ("Invalid image orientation").
    static fnd::Result<gfx::ImageRef> scaledUIImageWithNewSize(const gfx::OrientedImage& image, gfx::Size newSize);
    // The stored pixels blurred by three passes of a 16 x 16 box (outside pixels count as black), opaque,
    // scale 1, with the picture's flag; none without pixels.
    static std::optional<gfx::OrientedImage> doBlurImg(const gfx::OrientedImage& image);
    // A rectangle of the picture as shown, in the stored pixels.
    static gfx::Rect convertCropRectForImage(const gfx::Rect& rect, const gfx::OrientedImage& image);
    // The rectangle with its sides rounded to multiples of 8 about the same middle, cut from the stored
    // pixels (what lies outside them is left out), scale 1, with the picture's flag; none when nothing is
    // left.
    static std::optional<gfx::OrientedImage> cropImageWithRect(const gfx::OrientedImage& image, const gfx::Rect& rect);

    // --- animations the screens do not use ---
    // A blink: optionally drops the layer's "animateOpacity"; unless one runs, the layer shows and its
    // opacity dips to 0 and back twice in 0.3 s steps.
    static void addAdjustingAnimationToLayerRemoveAnimation(ui::Layer& layer, bool removeAnimation);
    // Sides of animationViewFromShowOrHide.
    enum Side : int { kSideTop = 0, kSideBottom = 1, kSideLeft = 2, kSideRight = 3 };
    // In 0.4 s: showing, the view slides in from off the screen on the side to its frame, fading in;
    // hiding, it slides from its frame off the screen on that side, fading out (its frame is the one
    // off the screen afterwards).
    static void animationViewFromShowOrHide(ui::View& view, int side, bool show);

    // --- the device ---
    // The scanner's device address as "%02X:%02X:%02X:%02X:%02X:%02X": a random, locally administered
    // address made once per installation and kept in the user defaults, never the hardware's; none when
    // no random bytes can be had.
    static std::optional<std::string> macaddress();

    // --- texts and links ---
    static bool isEmptyString(const fnd::Value& object);
    static bool isURLString(std::string_view text);
    static std::string replaceSpecial(std::string_view text);
    static std::string replaceSpecialReverse(std::string_view text);
    // Hides every progress overlay of the view, then a text message that hides itself after the delay;
    // any thread (the work runs on the main loop).
    static void showHUDMessageParentDuration(const std::string& message, const ui::Ref<ui::View>& parent,
                                             double seconds);
    // The link's host (lower case) is the domain or ends with "." and the domain.
    static bool isValidUrlForHost(std::string_view link, std::string_view domain);
    // The link points into one of the trusted domains (a setting).
    static bool canOpenURLSafely(std::string_view link);
    // The scheme of a link that belongs to another application: not a web address and not one of our
    // routes, and the system can open it. None otherwise.
    static bool isOtherApplicationURL(std::string_view link);
    // Another application's link may be opened only when its scheme is on the allow-list (a setting).
    static bool mayOpenOtherApplicationURL(std::string_view link);

    // Opens the separate scanner application with the code, or its store page when it is not installed.
    static void jumpToFennix(const std::optional<std::string>& code);

    // --- dates ---
    static std::optional<fnd::Date> string2Date(std::string_view text);
    // "刚刚" within an hour either way, else whole hours, days from one day, weeks from seven.
    static std::string sinceNow(fnd::Date date);
    static std::string getStringFromDate(fnd::Date date);
};

}  // namespace zm
