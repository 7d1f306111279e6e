#pragma once
// Ready-made page-model shapes that build their layouts, view items and attributes in code from their
// "_" properties, on first use, and then behave as plain layouts, rows and view items:
//   ZMImageLayout           a picture and a column of a title and a subtitle;
//   ZMMultiImageButtonsRow  a table row holding a grid of picture buttons with titles and subtitles;
//   ZMImageButtonItem       a picture as a button that darkens while pressed, optionally rounded;
//   ZMLabelItem             one text label with its font, colours and size as properties;
//   ZMPalvoTableSection     a mall floor: a title line, a banner and a strip of three brand pictures.
// Colours and fonts are held in the page notation ("rgba_...", "bold_15") and converted when the
// attributes are applied. A part set beforehand (by the document or by code) is used as it is: a
// picture button or label read from a document takes its document object as its attributes.

#include "shopping/home/ZMLayouts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

class ZMImageLayout : public ZMLinerLayout {
public:
    static void describeClass(rt::ClassDescription<ZMImageLayout>& d);
    ZMImageLayout();

    ZM_PROPERTY(float, imageWidth, setImageWidth, 0);
    ZM_PROPERTY(float, imageHeight, setImageHeight, 0);
    // 0 or less: square corners.
    ZM_PROPERTY(float, imageCornerRadius, setImageCornerRadius, 0);
    ZM_PROPERTY(float, imageMarginTop, setImageMarginTop, 0);
    ZM_PROPERTY(float, imageMarginLeft, setImageMarginLeft, 0);
    ZM_PROPERTY(float, imageMarginBottom, setImageMarginBottom, 0);
    ZM_PROPERTY(float, imageMarginRight, setImageMarginRight, 0);
    ZM_PROPERTY(std::string, titleBackgroundColor, setTitleBackgroundColor, "clear");
    ZM_PROPERTY(std::string, titleFont, setTitleFont, "bold_17");
    ZM_PROPERTY(std::string, titleColor, setTitleColor, "black");
    ZM_PROPERTY(std::string, titleHighlightedColor, setTitleHighlightedColor, "white");
    ZM_PROPERTY(float, titleMiniumFontSize, setTitleMiniumFontSize, 17);
    ZM_PROPERTY(float, titleNumberOfLines, setTitleNumberOfLines, 1);
    ZM_PROPERTY(std::int32_t, titleAlignment, setTitleAlignment, 0);
    ZM_PROPERTY(std::string, subtitleBackgroundColor, setSubtitleBackgroundColor, "clear");
    ZM_PROPERTY(std::string, subtitleFont, setSubtitleFont, "13");
    ZM_PROPERTY(std::string, subtitleColor, setSubtitleColor, "gray");
    ZM_PROPERTY(std::string, subtitleHighlightedColor, setSubtitleHighlightedColor, "white");
    ZM_PROPERTY(float, subtitleMiniumFontSize, setSubtitleMiniumFontSize, 13);
    ZM_PROPERTY(float, subtitleNumberOfLines, setSubtitleNumberOfLines, 2);
    ZM_PROPERTY(std::int32_t, subtitleAlignment, setSubtitleAlignment, 0);
    ZM_PROPERTY(std::string, imageURL, setImageURL);
    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, subtitle, setSubtitle);

    // Built on first call and kept.
    const rt::Ref<ZMViewItem>& imageViewItem() const;
    const rt::Ref<ZMViewItem>& titleViewItem() const;
    const rt::Ref<ZMViewItem>& subtitleViewItem() const;
    const rt::Ref<ZMLinerLayout>& titleLayout() const;
    // New attribute dictionaries from the present properties.
    fnd::Dictionary imageViewAttributes() const;
    fnd::Dictionary titleViewAttributes() const;
    fnd::Dictionary subtitleViewAttributes() const;
    fnd::Dictionary titleLayoutViewAttributes() const;

    // The picture, then the title column, unless children were set.
    const std::vector<rt::Ref<ZMPageElement>>& viewItems() const override;
    // The linear placement, then the picture's corners.
    void layoutViewItems() override;

private:
    mutable rt::Ref<ZMViewItem> m_imageViewItem;
    mutable rt::Ref<ZMViewItem> m_titleViewItem;
    mutable rt::Ref<ZMViewItem> m_subtitleViewItem;
    mutable rt::Ref<ZMLinerLayout> m_titleLayout;
    mutable std::vector<rt::Ref<ZMPageElement>> m_builtViewItems;  // the picture and the titles
};

class ZMMultiImageButtonsRow : public ZMTableRow {
public:
    static void describeClass(rt::ClassDescription<ZMMultiImageButtonsRow>& d);

    static constexpr float kDefaultRowWidth = 320;
    // 0 reads as 320 (and is stored so).
    float rowWidth() const;
    void setRowWidth(float width) { m_rowWidth = width; }
    // Buttons per grid line; 0 counts as 1.
    ZM_PROPERTY(std::uint32_t, rowItemCount, setRowItemCount, 3);
    ZM_PROPERTY(float, marginTop, setMarginTop, 10);
    ZM_PROPERTY(float, marginLeft, setMarginLeft, 0);
    ZM_PROPERTY(float, marginBottom, setMarginBottom, 10);
    ZM_PROPERTY(float, marginRight, setMarginRight, 0);
    // Above every grid line but the first.
    ZM_PROPERTY(float, rowSpacing, setRowSpacing, 10);
    // One picture per button: the list's length is the number of buttons.
    ZM_PROPERTY(std::vector<std::string>, imageURLs, setImageURLs);
    ZM_PROPERTY(float, imageWidth, setImageWidth, 0);
    ZM_PROPERTY(float, imageHeight, setImageHeight, 0);
    ZM_PROPERTY(float, imageRadius, setImageRadius, 0);
    // Between a picture and its title.
    ZM_PROPERTY(float, itemSpacing1, setItemSpacing1, 6);
    ZM_PROPERTY(std::vector<std::string>, titles, setTitles);
    // 0: measured.
    ZM_PROPERTY(float, titleHeight, setTitleHeight, 0);
    // Empty: the label's default.
    ZM_PROPERTY(std::string, titleBackgroundColor, setTitleBackgroundColor);
    ZM_PROPERTY(std::string, titleFont, setTitleFont);
    ZM_PROPERTY(std::string, titleTextColor, setTitleTextColor);
    ZM_PROPERTY(std::int32_t, titleTextAlignment, setTitleTextAlignment, 1);
    ZM_PROPERTY(std::uint32_t, titleNumberOfLines, setTitleNumberOfLines, 2);
    ZM_PROPERTY(std::int32_t, titleLineBreakMode, setTitleLineBreakMode, 4);
    // Between a title and its subtitle.
    ZM_PROPERTY(float, itemSpacing2, setItemSpacing2, 0);
    ZM_PROPERTY(std::vector<std::string>, subtitles, setSubtitles);
    ZM_PROPERTY(float, subtitleHeight, setSubtitleHeight, 0);
    ZM_PROPERTY(std::string, subtitleBackgroundColor, setSubtitleBackgroundColor);
    ZM_PROPERTY(std::string, subtitleFont, setSubtitleFont);
    ZM_PROPERTY(std::string, subtitleTextColor, setSubtitleTextColor);
    ZM_PROPERTY(std::int32_t, subtitleTextAlignment, setSubtitleTextAlignment, 1);
    ZM_PROPERTY(std::uint32_t, subtitleNumberOfLines, setSubtitleNumberOfLines, 1);
    ZM_PROPERTY(std::int32_t, subtitleLineBreakMode, setSubtitleLineBreakMode, 4);
    // The URL each button opens, by position.
    ZM_PROPERTY(std::vector<std::string>, urls, setUrls);

    // The gap before each button, spreading a line's buttons evenly over the row width.
    float itemMargin() const;
    // A column of the grid lines with the row's margins, unless a layout was set.
    rt::Ref<ZMLayout> layout() const override;
    // One row layout per grid line; built on first call and kept.
    const std::vector<rt::Ref<ZMLayout>>& rowLayouts() const;
    rt::Ref<ZMLayout> rowLayoutWithImageURLs(const std::vector<std::string>& imageURLs, const std::vector<std::string>& titles,
                                             const std::vector<std::string>& subtitles,
                                             const std::vector<std::string>& urls) const;
    rt::Ref<ZMLayout> imageButtonLayoutWithImageURL(const std::string& imageURL, const std::string& title,
                                                    const std::string& subtitle, const std::string& url) const;

private:
    std::uint32_t itemsPerLine() const { return rowItemCount() == 0 ? 1 : rowItemCount(); }

    mutable float m_rowWidth = kDefaultRowWidth;
    mutable rt::Ref<ZMLayout> m_builtLayout;
    mutable std::vector<rt::Ref<ZMLayout>> m_rowLayouts;
    mutable bool m_rowLayoutsBuilt = false;
};

class ZMImageButtonItem : public ZMViewItem {
public:
    static void describeClass(rt::ClassDescription<ZMImageButtonItem>& d);
    ZMImageButtonItem();

    ZM_PROPERTY(std::string, imageURL, setImageURL);
    ZM_PROPERTY(float, imageWidth, setImageWidth, 0);
    ZM_PROPERTY(float, imageHeight, setImageHeight, 0);
    ZM_PROPERTY(float, imageRadius, setImageRadius, 0);
    // The platform's content mode; 1 scales to fit keeping the aspect.
    ZM_PROPERTY(std::int32_t, imageContentMode, setImageContentMode, 1);

    // The picture in every state, and styles for the normal ("0") and pressed ("1") states.
    const fnd::Dictionary& viewAttributes() const override;
    // A one-key style document: the picture at size (a size text) in the content mode, darkened for
    // the pressed state, in a rounded shape when the item has a radius.
    fnd::Value imageButtonStyleWithState(const std::string& state, const std::string& size, std::int32_t contentMode) const;
};

class ZMLabelItem : public ZMViewItem {
public:
    static void describeClass(rt::ClassDescription<ZMLabelItem>& d);
    ZMLabelItem();

    ZM_PROPERTY(std::string, text, setText);
    ZM_PROPERTY(std::string, textBackgroundColor, setTextBackgroundColor, "clear");
    ZM_PROPERTY(std::string, textFont, setTextFont, "bold_15");
    ZM_PROPERTY(std::string, textColor, setTextColor, "black");
    ZM_PROPERTY(std::string, textHighlightedColor, setTextHighlightedColor, "white");
    ZM_PROPERTY(float, textMiniumFontSize, setTextMiniumFontSize, 15);
    ZM_PROPERTY(float, textNumberOfLines, setTextNumberOfLines, 1);
    ZM_PROPERTY(std::int32_t, textAlignment, setTextAlignment, 0);
    ZM_PROPERTY(std::int32_t, textLineBreakMode, setTextLineBreakMode, 4);
    // "fill_parent" or a number; none measures.
    ZM_PROPERTY(fnd::Value, textWidth, setTextWidth);
    ZM_PROPERTY(fnd::Value, textHeight, setTextHeight);

    const fnd::Dictionary& viewAttributes() const override;
};

// One floor of the mall's page. Each row is built on first use from the properties of that moment and
// kept; the rows are these three unless the document set its own.
class ZMPalvoTableSection : public ZMTableSection {
public:
    static void describeClass(rt::ClassDescription<ZMPalvoTableSection>& d);

    ZM_PROPERTY(std::string, floorNO, setFloorNO);
    ZM_PROPERTY(std::string, floorTitle, setFloorTitle);
    ZM_PROPERTY(std::string, accessSignImageURL, setAccessSignImageURL, "bundle://access_sign.png");
    ZM_PROPERTY(std::string, bannerImageURL, setBannerImageURL);
    ZM_PROPERTY(std::string, brandImageURL1, setBrandImageURL1);
    ZM_PROPERTY(std::string, brandImageURL2, setBrandImageURL2);
    ZM_PROPERTY(std::string, brandImageURL3, setBrandImageURL3);
    ZM_PROPERTY(std::string, floorURL, setFloorURL);
    ZM_PROPERTY(std::string, bannerURL, setBannerURL);
    ZM_PROPERTY(std::string, brandURL1, setBrandURL1);
    ZM_PROPERTY(std::string, brandURL2, setBrandURL2);
    ZM_PROPERTY(std::string, brandURL3, setBrandURL3);

    const std::vector<rt::Ref<ZMTableRow>>& rows() const override;
    const rt::Ref<ZMTableRow>& titleRow() const;
    const rt::Ref<ZMTableRow>& bannerRow() const;
    const rt::Ref<ZMTableRow>& brandsRow() const;
    // A new layout on every call.
    rt::Ref<ZMLayout> titleLayout() const;
    rt::Ref<ZMLayout> bannerLayout() const;
    rt::Ref<ZMLayout> brandsLayout() const;

    // One-key style documents of the banner's and the brands' buttons for a state ("0" or "1") and a size
    // text: the picture (darkened while pressed); a brand's in a white strip piece whose outer bottom
    // corner is rounded (position 2 the left one, 3 the right one, 0 none) with a grey line on its right.
    static fnd::Value imageButtonStyleWithState(const std::string& state, const std::string& size, std::int32_t contentMode = 1);
    static fnd::Value brandButtonStyleWithState(const std::string& state, const std::string& size, std::int32_t position);

private:
    mutable std::vector<rt::Ref<ZMTableRow>> m_builtRows;
    mutable rt::Ref<ZMTableRow> m_titleRow;
    mutable rt::Ref<ZMTableRow> m_bannerRow;
    mutable rt::Ref<ZMTableRow> m_brandsRow;
};

}  // namespace zm
