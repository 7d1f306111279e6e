#pragma once
// The page, table, section and row models of a table page, built by the page document reader from
// their "_" members. They hold data only; views come from layouts and view items (ZMLayouts.h) and the
// table renderer. After reading, the page screen hands the page's track code down the tree, so every
// row and view item can record its taps under the page's name.

#include "core/ZMModel.h"
#include "shopping/home/ZMPageFilterFields.h"
#include "shopping/home/ZMPageProtocols.h"

#include "platform/graphics/Color.h"
#include "platform/runtime/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class URLImageView;
}

namespace zm {

class ZMLayout;
class ZMViewItem;

// What sections, rows, layouts and view items have in common: the twelve filter properties. The reader
// tests the members of these names before it builds the object; the objects only keep them.
class ZMPageFilteredObject : public rt::Object,
                             public ZMNeedSetDashAttributesProtocol,
                             public ZMPageFilterFields {
  public:
    static void describeClass(rt::ClassDescription<ZMPageFilteredObject>& d);
};

// The root of a page document. Never left out by the reader: it tests itself with isSupported.
class ZMPage : public rt::Object, public ZMNeedSetDashAttributesProtocol {
public:
    static void describeClass(rt::ClassDescription<ZMPage>& d);

    ZM_PROPERTY(std::string, minimumVersion, setMinimumVersion);
    ZM_PROPERTY(std::string, minimumAppVersion, setMinimumAppVersion);
    ZM_PROPERTY(std::string, trackCode, setTrackCode);
    ZM_PROPERTY(std::string, navigationTitle, setNavigationTitle);
    ZM_PROPERTY(rt::Ref<ZMViewItem>, titleViewItem, setTitleViewItem);

    // Neither minimum version asks for more than this framework and application.
    bool isSupported() const;
    void setPageTrackCodeOfViewItems(const std::string& code) override;
};

class ZMTableSection;

class ZMPageTable : public ZMPage {
public:
    static void describeClass(rt::ClassDescription<ZMPageTable>& d);

    ZM_PROPERTY(std::optional<gfx::Color>, backgroundColor, setBackgroundColor);
    // Wins over the colour when present.
    ZM_PROPERTY(rt::Ref<ui::URLImageView>, backgroundImageView, setBackgroundImageView);
    // 0 plain, 1 grouped.
    ZM_PROPERTY(std::int32_t, tableViewStyle, setTableViewStyle, 0);
    // 0 none, 1 single line, 2 single line etched.
    ZM_PROPERTY(std::int32_t, tableViewCellSeparatorStyle, setTableViewCellSeparatorStyle, 1);
    ZM_PROPERTY(std::vector<rt::Ref<ZMTableSection>>, sections, setSections);
    ZM_PROPERTY(rt::Ref<ZMLayout>, headerLayout, setHeaderLayout);
    ZM_PROPERTY(rt::Ref<ZMLayout>, footerLayout, setFooterLayout);

    void setPageTrackCodeOfViewItems(const std::string& code) override;
};

class ZMTableRow;

class ZMTableSection : public ZMPageFilteredObject {
public:
    static void describeClass(rt::ClassDescription<ZMTableSection>& d);

    ZM_PROPERTY(std::string, title, setTitle);
    ZM_PROPERTY(rt::Ref<ZMLayout>, headerLayout, setHeaderLayout);
    ZM_PROPERTY(rt::Ref<ZMLayout>, footerLayout, setFooterLayout);
    // The rows the document set; sections that build theirs in code override it.
    virtual const std::vector<rt::Ref<ZMTableRow>>& rows() const { return m_rows; }
    void setRows(std::vector<rt::Ref<ZMTableRow>> rows) { m_rows = std::move(rows); }

    void setPageTrackCodeOfViewItems(const std::string& code) override;

private:
    std::vector<rt::Ref<ZMTableRow>> m_rows;
};

class ZMTableRow : public ZMPageFilteredObject {
public:
    static void describeClass(rt::ClassDescription<ZMTableRow>& d);

    // Set by propagation from the page.
    ZM_PROPERTY(std::string, pageTrackCode, setPageTrackCode);
    ZM_PROPERTY(std::string, trackCode, setTrackCode);
    ZM_PROPERTY(std::optional<gfx::Color>, backgroundColor, setBackgroundColor);
    ZM_PROPERTY(rt::Ref<ui::URLImageView>, backgroundImageView, setBackgroundImageView);
    // Only -1 matters: no disclosure indicator even with a URL.
    ZM_PROPERTY(std::int32_t, tableViewCellAccessoryType, setTableViewCellAccessoryType, 0);
    // An empty URL leaves the row unselectable.
    ZM_PROPERTY(std::string, url, setUrl);

    // The layout filling the row's cell; rows that build theirs in code override it.
    virtual rt::Ref<ZMLayout> layout() const { return m_layout; }
    void setLayout(rt::Ref<ZMLayout> layout) { m_layout = std::move(layout); }

    void setPageTrackCodeOfViewItems(const std::string& code) override;

private:
    rt::Ref<ZMLayout> m_layout;
};

}  // namespace zm
