#pragma once
// One entry of a server-described category layout: a table row, a picture tile, a section of rows, a tile
// made of sub-tiles, or a plain link. Layouts are JSON arrays of item objects whose keys are the property
// names below; "children" may come as an array or as an object wrapping the array under its one key.
// Three getters answer a derived value: pic_url (the high-density picture when the shell shows such
// pictures), image_width (the second spelling when the first is 0) and children_url (the second spelling
// only when the first is absent).

#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMCategoryItem : public ZMModel {
public:
    static void describeClass(rt::ClassDescription<ZMCategoryItem>& d);

    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(std::string, subtitle, setSubtitle);
    ZM_PROPERTY(std::string, type, setType);
    ZM_PROPERTY(std::string, data_type, setData_type);
    ZM_PROPERTY(fnd::Value, data_params, setData_params);
    ZM_PROPERTY(fnd::Value, extra_data, setExtra_data);
    ZM_PROPERTY(std::string, url, setUrl);
    // Absent and empty differ: an absent id searches by keyword, an empty one drills down.
    ZM_PROPERTY(std::optional<std::string>, catid, setCatid);
    ZM_PROPERTY(std::string, keyword, setKeyword);
    ZM_PROPERTY(std::string, pic_mask_url, setPic_mask_url);
    std::string pic_url() const;
    void setPic_url(std::string url) { m_pic_url = std::move(url); }
    ZM_PROPERTY(std::string, pic_url_2x, setPic_url_2x);
    ZM_PROPERTY(std::uint32_t, height, setHeight);
    std::uint32_t image_width() const { return m_image_width != 0 ? m_image_width : m_imageWidth; }
    void setImage_width(std::uint32_t width) { m_image_width = width; }
    ZM_PROPERTY(std::uint32_t, imageWidth, setImageWidth);
    ZM_PROPERTY(bool, full_image, setFull_image);
    ZM_PROPERTY(std::vector<rt::Ref<ZMCategoryItem>>, children, setChildren);
    std::optional<std::string> children_url() const { return m_children_url ? m_children_url : m_childrenURL; }
    void setChildren_url(std::optional<std::string> url) { m_children_url = std::move(url); }
    ZM_PROPERTY(std::optional<std::string>, childrenURL, setChildrenURL);
    ZM_PROPERTY(bool, needs_logged_in, setNeeds_logged_in);
    ZM_PROPERTY(bool, hides_pagecontrol_background, setHides_pagecontrol_background);
    ZM_PROPERTY(bool, shows_page_title, setShows_page_title);
    ZM_PROPERTY(std::string, content_inset, setContent_inset);
    ZM_PROPERTY(std::string, frame, setFrame);
    ZM_PROPERTY(bool, no_child, setNo_child);

    // type is exactly "section".
    bool isSection() const;
    // Not a section, with children or a non-empty children address.
    bool hasNextLevel() const;
    // type is empty or full_image is off; canBeSelected answers the same.
    bool hasDisclosureIndicator() const;
    bool canBeSelected() const { return hasDisclosureIndicator(); }
    // type begins with "sublayout-" and goes on, and there are children.
    bool hasSublayout() const;

private:
    std::string m_pic_url;
    std::uint32_t m_image_width = 0;
    std::optional<std::string> m_children_url;
};

}  // namespace zm
