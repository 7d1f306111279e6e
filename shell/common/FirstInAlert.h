#pragma once
// The first-run intro pages: full-screen pictures swiped through once per application version, ended by
// the close button of any page, a drag more than 100 points past the last page, or an optional finish
// button on the last page. And the colour-from-hex helpers.

#include "platform/graphics/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zm {

// The user-defaults key holding the "CFBundleVersion" the pages were last finished for.
inline constexpr const char* kFirstInAlertDefaultsKey = "__FIRSTINALERT__";

// One page: its picture by name, or a view of the owner's.
class VKFirstInAlertItem : public rt::Object {
public:
    int animationType = 0;  // kept for the owner
    std::string imgName;
    ui::Ref<ui::ImageView> view;  // made from imgName on first need
};

class VKFirstAlertDelegate {
public:
    virtual ~VKFirstAlertDelegate() = default;
    virtual void finishedDispalyFirstInAlert() = 0;
};

class VKFirstInAlertViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kPageWidth = 320;
    static ui::Ref<VKFirstInAlertViewController> create(std::vector<std::shared_ptr<VKFirstInAlertItem>> items = {});
    // True when the stored version differs from the running "CFBundleVersion" (also when unset).
    static bool isFirstShow();

    const std::vector<std::shared_ptr<VKFirstInAlertItem>>& itemsPageArray() const { return m_items; }
    void setItemsPageArray(std::vector<std::shared_ptr<VKFirstInAlertItem>> items) { m_items = std::move(items); }
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    void setDelegate(std::weak_ptr<VKFirstAlertDelegate> delegate) { m_delegate = std::move(delegate); }
    int currentPageIndex() const { return m_currentPageIndex; }
    // Keeps the frame and turns the finish button on.
    void setFinishButtonFrame(gfx::Rect frame);

    void loadView() override;
    // Stores the running version, tells the delegate and leaves the navigation stack.
    void showFinished();
    ui::Ref<ui::ImageView> getImgViewByIndex(int index);
    // One page back in the index (not below 0); the scroll position stays.
    void pageBack();
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

protected:
    VKFirstInAlertViewController() = default;

private:
    std::vector<std::shared_ptr<VKFirstInAlertItem>> m_items;
    ui::Ref<ui::ScrollView> m_scrollView;
    int m_currentPageIndex = 0;
    bool m_isHavaFinishButton = false;
    gfx::Rect m_finishButtonFrame;
    std::weak_ptr<VKFirstAlertDelegate> m_delegate;
};

// Colours from hexadecimal: 0xRRGGBB (only the low 24 bits count) and texts such as "#ff8800",
// "0x00FF00" or "123456" (spaces and line breaks around them trimmed); other texts give grey.
gfx::Color colorWithHex(std::int64_t value, double alpha = 1);
gfx::Color colorWithHexString(const std::string& text);
gfx::Color whiteColorWithAlpha(double alpha);
gfx::Color blackColorWithAlpha(double alpha);

}  // namespace zm
