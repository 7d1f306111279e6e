/*
 * Binds the JSON keys of a layout entry to its members and works out from them how the entry
 * behaves: whether it opens a further level, can be chosen or is made of sub-tiles. These answers
 * are computed on each call from the current values, so a setter needs no follow-up step. The
 * picture address also depends on the installed shell.
 */
#include "shopping/search/ZMCategoryItem.h"

#include "platform/runtime/ClassDescription.h"
#include "shopping/search/ShoppingShell.h"

namespace zm {

// Three keys, pic_url, image_width and children_url, go through a getter and setter because their
// getters may answer from another field. The other keys bind straight to their field, and
// "children" also names the class of its elements.
void ZMCategoryItem::describeClass(rt::ClassDescription<ZMCategoryItem>& d) {
    d.add("title", &ZMCategoryItem::m_title)
        .add("subtitle", &ZMCategoryItem::m_subtitle)
        .add("type", &ZMCategoryItem::m_type)
        .add("data_type", &ZMCategoryItem::m_data_type)
        .add("data_params", &ZMCategoryItem::m_data_params)
        .add("extra_data", &ZMCategoryItem::m_extra_data)
        .add("url", &ZMCategoryItem::m_url)
        .add("catid", &ZMCategoryItem::m_catid)
        .add("keyword", &ZMCategoryItem::m_keyword)
        .add("pic_mask_url", &ZMCategoryItem::m_pic_mask_url)
        .add("pic_url", &ZMCategoryItem::pic_url, &ZMCategoryItem::setPic_url)
        .add("pic_url_2x", &ZMCategoryItem::m_pic_url_2x)
        .add("height", &ZMCategoryItem::m_height)
        .add("image_width", &ZMCategoryItem::image_width, &ZMCategoryItem::setImage_width)
        .add("imageWidth", &ZMCategoryItem::m_imageWidth)
        .add("full_image", &ZMCategoryItem::m_full_image)
        .add("children", &ZMCategoryItem::m_children, "ZMCategoryItem")
        .add("children_url", &ZMCategoryItem::children_url, &ZMCategoryItem::setChildren_url)
        .add("childrenURL", &ZMCategoryItem::m_childrenURL)
        .add("needs_logged_in", &ZMCategoryItem::m_needs_logged_in)
        .add("hides_pagecontrol_background", &ZMCategoryItem::m_hides_pagecontrol_background)
        .add("shows_page_title", &ZMCategoryItem::m_shows_page_title)
        .add("content_inset", &ZMCategoryItem::m_content_inset)
        .add("frame", &ZMCategoryItem::m_frame)
        .add("no_child", &ZMCategoryItem::m_no_child);
}

std::string ZMCategoryItem::pic_url() const {
    // The shell is asked each time, so the address can change while the item stays the same.
    // Without a high-density address the normal one serves in both cases.
    if (!m_pic_url_2x.empty() && ShoppingShell::current().isShowRetinaImage())
        return m_pic_url_2x;
    return m_pic_url;
}

bool ZMCategoryItem::isSection() const {
    return m_type == "section";
}

bool ZMCategoryItem::hasNextLevel() const {
    if (isSection())
        return false;
    // An address that is present but empty hides the second spelling: with children_url "" and
    // childrenURL filled, an entry without children has no next level.
    const auto address = children_url();
    return !m_children.empty() || (address && !address->empty());
}

bool ZMCategoryItem::hasDisclosureIndicator() const {
    // Only an entry that has a type and a full image goes without the indicator, and so cannot be
    // selected.
    return m_type.empty() || !m_full_image;
}

bool ZMCategoryItem::hasSublayout() const {
    constexpr std::string_view prefix = "sublayout-";
    // The length check demands something after the prefix: "sublayout-" alone fails, while
    // "sublayout-2" passes if there are children.
    return m_type.size() > prefix.size() && m_type.compare(0, prefix.size(), prefix) == 0 && !m_children.empty();
}

}  // namespace zm
