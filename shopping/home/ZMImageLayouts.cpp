/*
 * Turns plain properties such as picture addresses, texts, sizes and links into the trees of
 * layouts, view items and style dictionaries that a table page shows. A picture with two texts
 * beside it, a grid of picture buttons and a floor of title, banner and brands rows are each put
 * together on first request and then kept, unless view items, a layout or rows were set from
 * outside, which take precedence. In the grid, a row makes lines, a line makes button columns and
 * a column makes items, whose attribute dictionaries are built in turn when first read. The
 * building functions read the properties at that moment, so set them beforehand. The floor
 * section's picture style is the innermost part that the other button styles wrap.
 */
#include "shopping/home/ZMImageLayouts.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/View.h"

#include <cmath>
#include <cstdio>

namespace zm {
namespace {

// Written into extents here and also compared with extents given from outside in labelExtent, so
// both uses depend on this one spelling.
constexpr const char* kFillParentText = "fill_parent";

// The attributes of a label from page-notation strings; an empty string leaves its attribute out.
struct LabelLook {
    // The callers fill these fields by position, and the first four are all strings, so a changed
    // order still compiles but puts a font where a colour belongs.
    std::string backgroundColor, font, textColor, highlightedColor;
    float minimumFontSize = 0;
    float numberOfLines = 0;
    std::int32_t alignment = 0;
};

// Shared by the picture layout, the label items and the floor title, so that all labels get the
// same attribute names.
void addLabelLook(fnd::Dictionary& attributes, const LabelLook& look) {
    auto addText = [&attributes](const char* name, const std::string& value) {
        if (!value.empty())
            attributes.set(name, fnd::Value(value));
    };
    addText("backgroundColor", look.backgroundColor);
    addText("font", look.font);
    addText("textColor", look.textColor);
    addText("highlightedColor", look.highlightedColor);
    // Unlike the texts above, these three are written even when they are 0, so a label cannot
    // leave them to a default. For a UILabel, 0 lines means no limit on the number of lines.
    attributes.set("minimumFontSize", fnd::Value(look.minimumFontSize));
    // The count is held as a float and cut towards zero, so 2.9 becomes 2 lines.
    attributes.set("numberOfLines", fnd::Value(static_cast<std::int64_t>(std::trunc(look.numberOfLines))));
    attributes.set("textAlignment", fnd::Value(look.alignment));
}

// An extent is either the fill_parent text, which goes through unchanged, or a number; anything
// else is read as a number by realValue().
fnd::Value labelExtent(const fnd::Value& extent) {
    if (extent.isString() && extent.stringValue() == kFillParentText)
        return extent;
    return fnd::Value(extent.realValue());
}

// The k elements of list from position start, or as many as there are.
std::vector<std::string> slice(const std::vector<std::string>& list, std::size_t start, std::size_t k) {
    // This test must come before the iterators are made: with start beyond the end, begin() +
    // start would be undefined. It is what gives a grid line no titles when the title list ended
    // on an earlier line.
    if (list.size() <= start)
        return {};
    // With 5 elements, start 4 and k 4, the end is min(5, 8) = 5, so one element is returned.
    const std::size_t end = std::min(list.size(), start + k);
    return {list.begin() + static_cast<std::ptrdiff_t>(start), list.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Lets the titles, subtitles and links be shorter than the list of pictures: a position past the
// end reads as an empty text.
std::string elementAt(const std::vector<std::string>& list, std::size_t index) {
    return index < list.size() ? list[index] : std::string();
}

// The callers pass 0 for elements placed side by side and kColumn for elements stacked on each
// other.
rt::Ref<ZMLinerLayout> linerLayout(std::int32_t orientation) {
    auto layout = std::make_shared<ZMLinerLayout>();
    layout->setOrientation(orientation);
    return layout;
}

// A style or shape is written as a dictionary whose only key is the class name and whose value
// holds the members. Styles are chained by putting one such dictionary under the "next" member of
// another.
fnd::Value oneKey(const char* className, fnd::Dictionary members) {
    return fnd::Value(fnd::Dictionary{{className, fnd::Value(std::move(members))}});
}

}  // namespace

// --- ZMImageLayout ---

ZMImageLayout::ZMImageLayout() { setGravity(3); }

// The strings are the names the properties are registered under and are independent of the C++
// names. The spelling "Minium" is part of such a name, so correcting it would register a different
// property.
void ZMImageLayout::describeClass(rt::ClassDescription<ZMImageLayout>& d) {
    using L = ZMImageLayout;
    d.add("imageWidth", &L::imageWidth, &L::setImageWidth)
        .add("imageHeight", &L::imageHeight, &L::setImageHeight)
        .add("imageCornerRadius", &L::imageCornerRadius, &L::setImageCornerRadius)
        .add("imageMarginTop", &L::imageMarginTop, &L::setImageMarginTop)
        .add("imageMarginLeft", &L::imageMarginLeft, &L::setImageMarginLeft)
        .add("imageMarginBottom", &L::imageMarginBottom, &L::setImageMarginBottom)
        .add("imageMarginRight", &L::imageMarginRight, &L::setImageMarginRight)
        .add("titleBackgroundColor", &L::titleBackgroundColor, &L::setTitleBackgroundColor)
        .add("titleFont", &L::titleFont, &L::setTitleFont)
        .add("titleColor", &L::titleColor, &L::setTitleColor)
        .add("titleHighlightedColor", &L::titleHighlightedColor, &L::setTitleHighlightedColor)
        .add("titleMiniumFontSize", &L::titleMiniumFontSize, &L::setTitleMiniumFontSize)
        .add("titleNumberOfLines", &L::titleNumberOfLines, &L::setTitleNumberOfLines)
        .add("titleAlignment", &L::titleAlignment, &L::setTitleAlignment)
        .add("subtitleBackgroundColor", &L::subtitleBackgroundColor, &L::setSubtitleBackgroundColor)
        .add("subtitleFont", &L::subtitleFont, &L::setSubtitleFont)
        .add("subtitleColor", &L::subtitleColor, &L::setSubtitleColor)
        .add("subtitleHighlightedColor", &L::subtitleHighlightedColor, &L::setSubtitleHighlightedColor)
        .add("subtitleMiniumFontSize", &L::subtitleMiniumFontSize, &L::setSubtitleMiniumFontSize)
        .add("subtitleNumberOfLines", &L::subtitleNumberOfLines, &L::setSubtitleNumberOfLines)
        .add("subtitleAlignment", &L::subtitleAlignment, &L::setSubtitleAlignment)
        .add("imageURL", &L::imageURL, &L::setImageURL)
        .add("title", &L::title, &L::setTitle)
        .add("subtitle", &L::subtitle, &L::setSubtitle);
}

// The extents count the margins in, although imageViewItem() also sets the margins on the item
// itself. With margins of 5 left and right and a picture 60 wide, "_width" is 70.
fnd::Dictionary ZMImageLayout::imageViewAttributes() const {
    fnd::Dictionary attributes;
    attributes.set("_width", fnd::Value(imageMarginLeft() + imageWidth() + imageMarginRight()));
    attributes.set("_height", fnd::Value(imageMarginTop() + imageHeight() + imageMarginBottom()));
    attributes.set("backgroundColor", fnd::Value("clear"));
    // Without an address the key is absent rather than an empty text.
    if (!imageURL().empty())
        attributes.set("urlPath", fnd::Value(imageURL()));
    return attributes;
}

fnd::Dictionary ZMImageLayout::titleViewAttributes() const {
    fnd::Dictionary attributes;
    addLabelLook(attributes, {titleBackgroundColor(), titleFont(), titleColor(), titleHighlightedColor(),
                              titleMiniumFontSize(), titleNumberOfLines(), titleAlignment()});
    if (!title().empty())
        attributes.set("text", fnd::Value(title()));
    return attributes;
}

fnd::Dictionary ZMImageLayout::subtitleViewAttributes() const {
    fnd::Dictionary attributes;
    addLabelLook(attributes, {subtitleBackgroundColor(), subtitleFont(), subtitleColor(), subtitleHighlightedColor(),
                              subtitleMiniumFontSize(), subtitleNumberOfLines(), subtitleAlignment()});
    if (!subtitle().empty())
        attributes.set("text", fnd::Value(subtitle()));
    return attributes;
}

fnd::Dictionary ZMImageLayout::titleLayoutViewAttributes() const {
    return {{"_width", fnd::Value(kFillParentText)}, {"_height", fnd::Value(kFillParentText)}};
}

// Made once and then handed out again, because layoutViewItems() has to reach the view of the very
// item that viewItems() put into the layout. A fresh item on each call would carry no such view.
// The margins and attributes are copied in when the item is made.
const rt::Ref<ZMViewItem>& ZMImageLayout::imageViewItem() const {
    if (!m_imageViewItem) {
        m_imageViewItem = std::make_shared<ZMViewItem>();
        m_imageViewItem->setViewClass("URLImageView");
        m_imageViewItem->setMarginTop(imageMarginTop());
        m_imageViewItem->setMarginLeft(imageMarginLeft());
        m_imageViewItem->setMarginBottom(imageMarginBottom());
        m_imageViewItem->setMarginRight(imageMarginRight());
        m_imageViewItem->setViewAttributes(imageViewAttributes());
    }
    return m_imageViewItem;
}

const rt::Ref<ZMViewItem>& ZMImageLayout::titleViewItem() const {
    if (!m_titleViewItem) {
        m_titleViewItem = std::make_shared<ZMViewItem>();
        m_titleViewItem->setViewClass("UILabel");
        m_titleViewItem->setViewAttributes(titleViewAttributes());
    }
    return m_titleViewItem;
}

const rt::Ref<ZMViewItem>& ZMImageLayout::subtitleViewItem() const {
    if (!m_subtitleViewItem) {
        m_subtitleViewItem = std::make_shared<ZMViewItem>();
        m_subtitleViewItem->setViewClass("UILabel");
        m_subtitleViewItem->setViewAttributes(subtitleViewAttributes());
    }
    return m_subtitleViewItem;
}

// The title and the subtitle stacked in a column that fills the space beside the picture, less 30
// points on the right. It holds the same items that titleViewItem() and subtitleViewItem() return.
const rt::Ref<ZMLinerLayout>& ZMImageLayout::titleLayout() const {
    if (!m_titleLayout) {
        m_titleLayout = linerLayout(kColumn);
        m_titleLayout->setGravity(3);
        m_titleLayout->setMarginRight(30);
        m_titleLayout->setViewAttributes(titleLayoutViewAttributes());
        m_titleLayout->setViewItems({titleViewItem(), subtitleViewItem()});
    }
    return m_titleLayout;
}

const std::vector<rt::Ref<ZMPageElement>>& ZMImageLayout::viewItems() const {
    // The question is whether items were set, not whether there are some: a list set to empty
    // stays empty and does not bring back the built picture and titles.
    if (viewItemsWereSet())
        return ZMLinerLayout::viewItems();
    if (m_builtViewItems.empty())
        m_builtViewItems = {imageViewItem(), titleLayout()};
    return m_builtViewItems;
}

// Rounds the corners after the base class has laid out the items, since the radius belongs to the
// view's layer and not to the item's attributes.
void ZMImageLayout::layoutViewItems() {
    ZMLinerLayout::layoutViewItems();
    // The item may have no view, for example when other view items were set and this one is not
    // part of the layout; then there is nothing to round.
    auto picture = imageViewItem()->view();
    if (!picture)
        return;
    const bool rounded = imageCornerRadius() > 0;
    // Both values are written in the unrounded case too, so a view that was rounded before returns
    // to square corners. The radius alone would not cut a picture that draws its own content;
    // clipping to the bounds does that.
    picture->layer().cornerRadius = rounded ? imageCornerRadius() : 0;
    picture->setClipsToBounds(rounded);
}

// --- ZMMultiImageButtonsRow ---

void ZMMultiImageButtonsRow::describeClass(rt::ClassDescription<ZMMultiImageButtonsRow>& d) {
    using R = ZMMultiImageButtonsRow;
    // "imageURLs", "titles", "subtitles" and "urls" are parallel lists: the elements at the same
    // position make up one button, and the number of pictures decides how many buttons there are.
    d.add("rowWidth", &R::rowWidth, &R::setRowWidth)
        .add("rowItemCount", &R::rowItemCount, &R::setRowItemCount)
        .add("marginTop", &R::marginTop, &R::setMarginTop)
        .add("marginLeft", &R::marginLeft, &R::setMarginLeft)
        .add("marginBottom", &R::marginBottom, &R::setMarginBottom)
        .add("marginRight", &R::marginRight, &R::setMarginRight)
        .add("rowSpacing", &R::rowSpacing, &R::setRowSpacing)
        .add("imageURLs", &R::imageURLs, &R::setImageURLs)
        .add("imageWidth", &R::imageWidth, &R::setImageWidth)
        .add("imageHeight", &R::imageHeight, &R::setImageHeight)
        .add("imageRadius", &R::imageRadius, &R::setImageRadius)
        .add("itemSpacing1", &R::itemSpacing1, &R::setItemSpacing1)
        .add("titles", &R::titles, &R::setTitles)
        .add("titleHeight", &R::titleHeight, &R::setTitleHeight)
        .add("titleBackgroundColor", &R::titleBackgroundColor, &R::setTitleBackgroundColor)
        .add("titleFont", &R::titleFont, &R::setTitleFont)
        .add("titleTextColor", &R::titleTextColor, &R::setTitleTextColor)
        .add("titleTextAlignment", &R::titleTextAlignment, &R::setTitleTextAlignment)
        .add("titleNumberOfLines", &R::titleNumberOfLines, &R::setTitleNumberOfLines)
        .add("titleLineBreakMode", &R::titleLineBreakMode, &R::setTitleLineBreakMode)
        .add("itemSpacing2", &R::itemSpacing2, &R::setItemSpacing2)
        .add("subtitles", &R::subtitles, &R::setSubtitles)
        .add("subtitleHeight", &R::subtitleHeight, &R::setSubtitleHeight)
        .add("subtitleBackgroundColor", &R::subtitleBackgroundColor, &R::setSubtitleBackgroundColor)
        .add("subtitleFont", &R::subtitleFont, &R::setSubtitleFont)
        .add("subtitleTextColor", &R::subtitleTextColor, &R::setSubtitleTextColor)
        .add("subtitleTextAlignment", &R::subtitleTextAlignment, &R::setSubtitleTextAlignment)
        .add("subtitleNumberOfLines", &R::subtitleNumberOfLines, &R::setSubtitleNumberOfLines)
        .add("subtitleLineBreakMode", &R::subtitleLineBreakMode, &R::setSubtitleLineBreakMode)
        .add("urls", &R::urls, &R::setUrls);
}

// A width of 0 stands for "not set": the getter stores the default in its place, so a row cannot
// be made 0 wide.
float ZMMultiImageButtonsRow::rowWidth() const {
    if (m_rowWidth == 0)
        m_rowWidth = kDefaultRowWidth;
    return m_rowWidth;
}

// Spreads the width left over by the pictures evenly over the gaps, one before each button and one
// after the last. With a row of 320, pictures 70 wide and 4 in a line, 40 points are spare and 40
// / 5 gives 8. Rounding down keeps the gaps from adding up to more than the spare width; pictures
// that fill or exceed the row get no gap.
float ZMMultiImageButtonsRow::itemMargin() const {
    const float k = static_cast<float>(itemsPerLine());
    const float spare = rowWidth() - imageWidth() * k;
    return spare > 0 ? std::floor(spare / (k + 1)) : 0;
}

// A layout set on the row wins. Otherwise the grid is built once, as a column of the lines from
// rowLayouts(), and the same object is returned from then on.
rt::Ref<ZMLayout> ZMMultiImageButtonsRow::layout() const {
    if (auto set = ZMTableRow::layout())
        return set;
    if (!m_builtLayout) {
        auto grid = linerLayout(ZMLinerLayout::kColumn);
        grid->setMarginTop(marginTop());
        grid->setMarginLeft(marginLeft());
        grid->setMarginBottom(marginBottom());
        grid->setMarginRight(marginRight());
        grid->setViewAttributes({{"_width", fnd::Value(rowWidth())}});
        // The iterator pair makes a new vector of page elements from the vector of layouts; the
        // two vector types do not convert into each other directly.
        grid->setViewItems({rowLayouts().begin(), rowLayouts().end()});
        m_builtLayout = std::move(grid);
    }
    return m_builtLayout;
}

// Cuts the parallel lists into lines of itemsPerLine() buttons and keeps the finished layouts.
const std::vector<rt::Ref<ZMLayout>>& ZMMultiImageButtonsRow::rowLayouts() const {
    if (m_rowLayoutsBuilt)
        return m_rowLayouts;
    m_rowLayoutsBuilt = true;
    const std::size_t k = itemsPerLine();
    // Division rounded up, so k must be at least 1. With 5 pictures and 4 to a line, (5 + 3) / 4
    // gives 2 lines, starting at positions 0 and 4, and the second has one button. Without
    // pictures the maximum still gives one line, which is empty.
    const std::size_t lines = std::max<std::size_t>(1, (imageURLs().size() + k - 1) / k);
    for (std::size_t line = 0; line < lines; ++line) {
        // All four lists are cut at the same start, which keeps each text and link with its
        // picture.
        const std::size_t start = line * k;
        auto rowLayout = rowLayoutWithImageURLs(slice(imageURLs(), start, k), slice(titles(), start, k),
                                                slice(subtitles(), start, k), slice(urls(), start, k));
        // Only the later lines get the spacing; the distance above the first line is the grid's
        // own top margin.
        if (line > 0)
            rowLayout->setMarginTop(rowSpacing());
        m_rowLayouts.push_back(std::move(rowLayout));
    }
    return m_rowLayouts;
}

// The pictures drive the loop: a missing title, subtitle or link becomes an empty text, while
// texts beyond the last picture are dropped.
rt::Ref<ZMLayout> ZMMultiImageButtonsRow::rowLayoutWithImageURLs(const std::vector<std::string>& imageURLs,
                                                                 const std::vector<std::string>& titles,
                                                                 const std::vector<std::string>& subtitles,
                                                                 const std::vector<std::string>& urls) const {
    auto row = linerLayout(0);
    std::vector<rt::Ref<ZMPageElement>> buttons;
    for (std::size_t i = 0; i < imageURLs.size(); ++i)
        buttons.push_back(imageButtonLayoutWithImageURL(imageURLs[i], elementAt(titles, i), elementAt(subtitles, i),
                                                        elementAt(urls, i)));
    row->setViewItems(std::move(buttons));
    return row;
}

// One cell of the grid, with the picture button on top and the title and subtitle below it. Both
// labels are added even when their texts are empty. The link belongs to the picture button alone.
rt::Ref<ZMLayout> ZMMultiImageButtonsRow::imageButtonLayoutWithImageURL(const std::string& imageURL, const std::string& title,
                                                                        const std::string& subtitle,
                                                                        const std::string& url) const {
    auto column = linerLayout(ZMLinerLayout::kColumn);
    column->setMarginLeft(itemMargin());
    // The width counts the left margin in, as the picture layout does. With a margin of 8 and a
    // picture of 70 each column is 78 wide; four of them take 312 of 320 points and leave the last
    // 8 as the gap on the right.
    column->setViewAttributes({{"_width", fnd::Value(itemMargin() + imageWidth())}});

    auto picture = std::make_shared<ZMImageButtonItem>();
    picture->setImageURL(imageURL);
    picture->setImageWidth(imageWidth());
    picture->setImageHeight(imageHeight());
    picture->setImageRadius(imageRadius());
    picture->setUrl(url);

    // Sets up the title and the subtitle alike. An empty colour or font is not passed on, so the
    // item keeps the value it has.
    auto label = [](const std::string& text, float height, float spacing, const std::string& background,
                    const std::string& font, const std::string& color, std::int32_t alignment, std::uint32_t lines,
                    std::int32_t lineBreakMode) {
        auto item = std::make_shared<ZMLabelItem>();
        item->setTextWidth(fnd::Value(kFillParentText));
        // The spacing is added to the height because it is also set as the top margin below: a
        // title 20 high with a spacing of 4 gets an extent of 24. A height of 0 leaves the item's
        // own text height in place.
        if (height > 0)
            item->setTextHeight(fnd::Value(height + spacing));
        if (!background.empty())
            item->setTextBackgroundColor(background);
        if (!font.empty())
            item->setTextFont(font);
        if (!color.empty())
            item->setTextColor(color);
        item->setTextAlignment(alignment);
        item->setTextNumberOfLines(static_cast<float>(lines));
        item->setTextLineBreakMode(lineBreakMode);
        item->setText(text);
        return item;
    };
    auto titleItem = label(title, titleHeight(), itemSpacing1(), titleBackgroundColor(), titleFont(), titleTextColor(),
                           titleTextAlignment(), titleNumberOfLines(), titleLineBreakMode());
    if (itemSpacing1() > 0)
        titleItem->setMarginTop(itemSpacing1());
    auto subtitleItem = label(subtitle, subtitleHeight(), itemSpacing2(), subtitleBackgroundColor(), subtitleFont(),
                              subtitleTextColor(), subtitleTextAlignment(), subtitleNumberOfLines(), subtitleLineBreakMode());
    if (itemSpacing2() != 0)
        subtitleItem->setMarginTop(itemSpacing2());
    column->setViewItems({picture, titleItem, subtitleItem});
    return column;
}

// --- ZMImageButtonItem ---

ZMImageButtonItem::ZMImageButtonItem() { setViewClass("StyledButton"); }

void ZMImageButtonItem::describeClass(rt::ClassDescription<ZMImageButtonItem>& d) {
    using I = ZMImageButtonItem;
    d.add("imageURL", &I::imageURL, &I::setImageURL)
        .add("imageWidth", &I::imageWidth, &I::setImageWidth)
        .add("imageHeight", &I::imageHeight, &I::setImageHeight)
        .add("imageRadius", &I::imageRadius, &I::setImageRadius)
        .add("imageContentMode", &I::imageContentMode, &I::setImageContentMode);
}

// A null value marks the attributes as not built yet. The reference returned points into the
// stored value, so it is good only as long as the item lives and that value is not replaced.
const fnd::Dictionary& ZMImageButtonItem::viewAttributes() const {
    if (m_viewAttributes.isNull()) {
        char size[96];
        // The styles take the size as text; a picture of 70 by 50 gives "{70.000000,50.000000}".
        std::snprintf(size, sizeof size, "{%f,%f}", static_cast<double>(imageWidth()), static_cast<double>(imageHeight()));
        fnd::Dictionary styles{{"0", imageButtonStyleWithState("0", size, imageContentMode())},
                               {"1", imageButtonStyleWithState("1", size, imageContentMode())}};
        // There is a style for each of the states "0" and "1" but a picture for "0" alone; the
        // pressed look comes from the style for "1".
        m_viewAttributes = fnd::Value(fnd::Dictionary{{"backgroundColor", fnd::Value("clear")},
                                                      {"buttonImages", fnd::Value(fnd::Dictionary{{"0", fnd::Value(imageURL())}})},
                                                      {"buttonStyles", fnd::Value(std::move(styles))}});
    }
    return m_viewAttributes.dictionaryValue();
}

// Wraps the floor section's picture style in a rounded shape. The call names that class because
// this method has the same name and would otherwise call itself.
fnd::Value ZMImageButtonItem::imageButtonStyleWithState(const std::string& state, const std::string& size,
                                                        std::int32_t contentMode) const {
    fnd::Value imageStyle = ZMPalvoTableSection::imageButtonStyleWithState(state, size, contentMode);
    // Without a radius the picture style is returned as it is, with no shape around it.
    if (imageRadius() == 0)
        return imageStyle;
    const fnd::Value r(imageRadius());
    // One radius serves all four corners, and the picture style becomes the "next" of the shape,
    // so it lies inside the rounded outline.
    fnd::Value shape = oneKey("RoundedRectangleShape", {{"topLeft", r}, {"topRight", r}, {"bottomRight", r}, {"bottomLeft", r}});
    return oneKey("ShapeStyle", {{"shape", std::move(shape)}, {"next", std::move(imageStyle)}});
}

// --- ZMLabelItem ---

ZMLabelItem::ZMLabelItem() { setViewClass("UILabel"); }

void ZMLabelItem::describeClass(rt::ClassDescription<ZMLabelItem>& d) {
    using I = ZMLabelItem;
    d.add("text", &I::text, &I::setText)
        .add("textBackgroundColor", &I::textBackgroundColor, &I::setTextBackgroundColor)
        .add("textFont", &I::textFont, &I::setTextFont)
        .add("textColor", &I::textColor, &I::setTextColor)
        .add("textHighlightedColor", &I::textHighlightedColor, &I::setTextHighlightedColor)
        .add("textMiniumFontSize", &I::textMiniumFontSize, &I::setTextMiniumFontSize)
        .add("textNumberOfLines", &I::textNumberOfLines, &I::setTextNumberOfLines)
        .add("textAlignment", &I::textAlignment, &I::setTextAlignment)
        .add("textLineBreakMode", &I::textLineBreakMode, &I::setTextLineBreakMode)
        .add("textWidth", &I::textWidth, &I::setTextWidth)
        .add("textHeight", &I::textHeight, &I::setTextHeight);
}

// Built on first read and kept, with null meaning not built, as in the button item.
const fnd::Dictionary& ZMLabelItem::viewAttributes() const {
    if (m_viewAttributes.isNull()) {
        // Width and height may each be a number or the fill_parent text; the grid's labels use the
        // text for the width and a number for the height.
        fnd::Dictionary attributes{{"_width", labelExtent(textWidth())}, {"_height", labelExtent(textHeight())}};
        addLabelLook(attributes, {textBackgroundColor(), textFont(), textColor(), textHighlightedColor(), textMiniumFontSize(),
                                  textNumberOfLines(), textAlignment()});
        attributes.set("lineBreakMode", fnd::Value(textLineBreakMode()));
        if (!text().empty())
            attributes.set("text", fnd::Value(text()));
        m_viewAttributes = fnd::Value(std::move(attributes));
    }
    return m_viewAttributes.dictionaryValue();
}

// --- ZMPalvoTableSection ---

namespace {
// A floor is 300 points wide with this margin either side of the screen: its title, banner and brands line up.
constexpr float kFloorMargin = 10;
}  // namespace

void ZMPalvoTableSection::describeClass(rt::ClassDescription<ZMPalvoTableSection>& d) {
    using S = ZMPalvoTableSection;
    d.add("floorNO", &S::floorNO, &S::setFloorNO)
        .add("floorTitle", &S::floorTitle, &S::setFloorTitle)
        .add("accessSignImageURL", &S::accessSignImageURL, &S::setAccessSignImageURL)
        .add("bannerImageURL", &S::bannerImageURL, &S::setBannerImageURL)
        .add("brandImageURL1", &S::brandImageURL1, &S::setBrandImageURL1)
        .add("brandImageURL2", &S::brandImageURL2, &S::setBrandImageURL2)
        .add("brandImageURL3", &S::brandImageURL3, &S::setBrandImageURL3)
        .add("floorURL", &S::floorURL, &S::setFloorURL)
        .add("bannerURL", &S::bannerURL, &S::setBannerURL)
        .add("brandURL1", &S::brandURL1, &S::setBrandURL1)
        .add("brandURL2", &S::brandURL2, &S::setBrandURL2)
        .add("brandURL3", &S::brandURL3, &S::setBrandURL3);
}

const std::vector<rt::Ref<ZMTableRow>>& ZMPalvoTableSection::rows() const {
    // Rows set from outside win only when there are some. An empty list brings the three built
    // rows, unlike the picture layout, where an empty list that was set stays empty.
    if (!ZMTableSection::rows().empty())
        return ZMTableSection::rows();
    if (m_builtRows.empty())
        m_builtRows = {titleRow(), bannerRow(), brandsRow()};
    return m_builtRows;
}

namespace {

// Gives the three rows of a floor their common white background.
rt::Ref<ZMTableRow> whiteRow(rt::Ref<ZMLayout> layout) {
    auto row = std::make_shared<ZMTableRow>();
    row->setBackgroundColor(gfx::Color::whiteColor());
    row->setLayout(std::move(layout));
    return row;
}

rt::Ref<ZMViewItem> viewItem(const char* viewClass, fnd::Dictionary attributes, float marginLeft = 0) {
    auto item = std::make_shared<ZMViewItem>();
    item->setViewClass(viewClass);
    item->setMarginLeft(marginLeft);
    item->setViewAttributes(std::move(attributes));
    return item;
}

// A button item showing one picture with the given state styles; a missing picture or URL is left out.
rt::Ref<ZMViewItem> pictureButton(const std::string& picture, const std::string& url, fnd::Value normal,
                                  fnd::Value pressed, bool clearBackground) {
    fnd::Dictionary attributes;
    if (clearBackground)
        attributes.set("backgroundColor", fnd::Value("clear"));
    fnd::Dictionary pictures;
    if (!picture.empty())
        pictures.set("0", fnd::Value(picture));
    // The dictionary of pictures is set even when it is empty, so the key is present on each
    // button made here.
    attributes.set("buttonImages", fnd::Value(std::move(pictures)));
    // "0" is the normal state and "1" the pressed one, the same keys that the style functions take
    // as their state.
    attributes.set("buttonStyles", fnd::Value(fnd::Dictionary{{"1", std::move(pressed)}, {"0", std::move(normal)}}));
    auto item = viewItem("StyledButton", std::move(attributes));
    item->setUrl(url);
    return item;
}

}  // namespace

const rt::Ref<ZMTableRow>& ZMPalvoTableSection::titleRow() const {
    if (!m_titleRow) {
        m_titleRow = whiteRow(titleLayout());
        m_titleRow->setTableViewCellAccessoryType(-1);
        // The link sits on the whole title row, whereas the banner and the brands carry theirs on
        // their buttons.
        m_titleRow->setUrl(floorURL());
    }
    return m_titleRow;
}

const rt::Ref<ZMTableRow>& ZMPalvoTableSection::bannerRow() const {
    if (!m_bannerRow)
        m_bannerRow = whiteRow(bannerLayout());
    return m_bannerRow;
}

const rt::Ref<ZMTableRow>& ZMPalvoTableSection::brandsRow() const {
    if (!m_brandsRow)
        m_brandsRow = whiteRow(brandsLayout());
    return m_brandsRow;
}

// Floor number, floor title and sign picture side by side in a line of 300 by 40 points.
rt::Ref<ZMLayout> ZMPalvoTableSection::titleLayout() const {
    auto label = [](const std::string& text, const char* font) {
        fnd::Dictionary attributes;
        // By position: background, font, text colour, highlighted colour, minimum font size,
        // number of lines and alignment. The two labels differ only in text and font.
        addLabelLook(attributes, {"clear", font, "black", "white", 16, 1, 0});
        if (!text.empty())
            attributes.set("text", fnd::Value(text));
        return attributes;
    };
    fnd::Dictionary sign{{"_width", fnd::Value(15)}, {"_height", fnd::Value(10)}};
    if (!accessSignImageURL().empty())
        sign.set("urlPath", fnd::Value(accessSignImageURL()));
    auto layout = linerLayout(0);
    layout->setGravity(3);
    layout->setMarginLeft(kFloorMargin);
    layout->setViewAttributes({{"_width", fnd::Value(300)}, {"_height", fnd::Value(40)}});
    // The last arguments are left margins: 8 points between number and title and 5 before the
    // sign.
    layout->setViewItems({viewItem("UILabel", label(floorNO(), "bold_20")),
                          viewItem("UILabel", label(floorTitle(), "bold_18"), 8),
                          viewItem("URLImageView", std::move(sign), 5)});
    return layout;
}

// A single button of 300 by 115 points; with the floor margin it lines up with the title above and
// the brands below.
rt::Ref<ZMLayout> ZMPalvoTableSection::bannerLayout() const {
    const std::string size = "{300,115}";
    auto layout = linerLayout(ZMLinerLayout::kColumn);
    layout->setMarginLeft(kFloorMargin);
    layout->setViewItems({pictureButton(bannerImageURL(), bannerURL(), imageButtonStyleWithState("0", size),
                                        imageButtonStyleWithState("1", size), true)});
    return layout;
}

// Three buttons of 100 points each fill the floor's width of 300 exactly, so another width or
// number of brands means changing these figures together.
rt::Ref<ZMLayout> ZMPalvoTableSection::brandsLayout() const {
    const std::string size = "{100,40}";
    auto brand = [&size](const std::string& picture, const std::string& url, std::int32_t position, bool clearBackground) {
        return pictureButton(picture, url, brandButtonStyleWithState("0", size, position),
                             brandButtonStyleWithState("1", size, position), clearBackground);
    };
    auto layout = linerLayout(0);
    layout->setMarginLeft(kFloorMargin);
    layout->setViewAttributes({{"_width", fnd::Value(300)}, {"_height", fnd::Value(41)}});
    // The position decides which bottom corner is rounded: 2 the left one, for the first brand, 3
    // the right one, for the last, and 0 neither, for the middle one.
    layout->setViewItems({brand(brandImageURL1(), brandURL1(), 2, true), brand(brandImageURL2(), brandURL2(), 0, false),
                          brand(brandImageURL3(), brandURL3(), 3, false)});
    return layout;
}

// The common core of the button styles: used directly for the banner and wrapped by the brand
// buttons and by the grid's picture buttons.
fnd::Value ZMPalvoTableSection::imageButtonStyleWithState(const std::string& state, const std::string& size,
                                                          std::int32_t contentMode) {
    fnd::Dictionary image{{"size", fnd::Value(size)}, {"contentMode", fnd::Value(contentMode)}};
    // Any state other than "1" yields the plain picture.
    if (state == "1") {
        // Pressed: half-transparent black where the picture is drawn.
        fnd::Value darken = oneKey("SolidFillStyle", {{"color", fnd::Value("rgba_0,0,0,0.5")}});
        // The fill has to be nested inside the blend style to be drawn in its mode. Source-atop
        // paints only where something is already drawn, so transparent parts stay clear.
        image.set("next", oneKey("BlendStyle", {{"blendMode", fnd::Value(static_cast<int>(gfx::BlendMode::SourceAtop))},
                                                {"next", std::move(darken)}}));
    }
    return oneKey("ImageStyle", std::move(image));
}

// Builds the chain from the inside out: shape, white fill, border and finally the picture. The
// fill must come before the picture in the chain, or it would be painted over it.
fnd::Value ZMPalvoTableSection::brandButtonStyleWithState(const std::string& state, const std::string& size,
                                                          std::int32_t position) {
    constexpr int kCentred = 4;
    const fnd::Value square(0), round(10);
    // The top corners are always square because the banner lies above. Position 2 gives radii of
    // 0, 0, 0 and 10 in the order written here, position 3 gives 0, 0, 10 and 0.
    fnd::Value shape = oneKey("RoundedRectangleShape", {{"topLeft", square},
                                                        {"topRight", square},
                                                        {"bottomRight", position == 3 ? round : square},
                                                        {"bottomLeft", position == 2 ? round : square}});
    // Only a right edge is given, one point wide, which separates a brand from its neighbour; the
    // last brand gets it too.
    fnd::Value border = oneKey("FourBorderStyle", {{"right", fnd::Value("lightGray")},
                                                   {"width", fnd::Value(1)},
                                                   {"next", imageButtonStyleWithState(state, size, kCentred)}});
    fnd::Value fill = oneKey("SolidFillStyle", {{"color", fnd::Value("white")}, {"next", std::move(border)}});
    return oneKey("ShapeStyle", {{"shape", std::move(shape)}, {"next", std::move(fill)}});
}

}  // namespace zm
