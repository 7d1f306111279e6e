/*
 * Declares the controller that stands between the emoticon grids and the chat, and the delegate
 * through which it reports a choice. The controller is itself the delegate of its scroll view and
 * of each grid, so swipes and picks both arrive here. Its view members are filled by loadView and
 * viewDidLoad and emptied by viewDidUnload, while the emoticons and page dimensions last as long
 * as the controller.
 */
#pragma once
// The emoticon panel under the chat's input bar: pages of rows x columns emoticons that the user swipes
// through, with page dots (hidden for a single page); a chosen emoticon goes to the delegate. Portrait only.

#include "messaging/chat/ZMEmoticonGridView.h"

#include "shell/common/ErrorAndScrollViews.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <vector>

namespace zm::msg {

class ZMEmoticonSelectionViewController;

// The callback has an empty default body, so an implementer overrides it only if it wants the
// choice.
class ZMEmoticonSelectionViewControllerDelegate {
public:
    virtual ~ZMEmoticonSelectionViewControllerDelegate() = default;
    virtual void emoticonSelectionViewControllerDidSelectEmoticon(ZMEmoticonSelectionViewController&,
                                                                  const ZMEmoticonRef&) {}
};

class ZMEmoticonSelectionViewController : public ui::ViewController,
                                          public ui::ScrollViewDelegate,
                                          public ZMEmoticonGridViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kPanelHeight = 216;
    static ui::Ref<ZMEmoticonSelectionViewController> create(std::vector<ZMEmoticonRef> emoticons, int rowCount,
                                                             int columnCount);

    // Held weakly: the owner must keep the delegate alive, and a choice made after it is gone is
    // dropped.
    void setDelegate(ui::Weak<ZMEmoticonSelectionViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::vector<ZMEmoticonRef>& emoticons() const { return m_emoticons; }
    // Null until loadView has run and again after viewDidUnload; the same holds for pageControl().
    const ui::Ref<ui::ScrollView>& emoticonScrollView() const { return m_emoticonScrollView; }
    const ui::Ref<ZMColorPageControl>& pageControl() const { return m_pageControl; }
    const std::vector<ui::Ref<ZMEmoticonGridView>>& emoticonGridViews() const { return m_emoticonGridViews; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void emoticonGridViewDidSelectEmoticon(ZMEmoticonGridView& grid, const ZMEmoticonRef& emoticon) override;

protected:
    ZMEmoticonSelectionViewController(std::vector<ZMEmoticonRef> emoticons, int rowCount, int columnCount);

private:
    // Needs the loaded view and the grids, and must run again whenever the width changes, since
    // page offsets are multiples of it.
    void layoutEmotionGridViews();

    std::vector<ZMEmoticonRef> m_emoticons;
    // Both dimensions are at least 1, and their product is the number of emoticons per page.
    int m_emoticonRowCount;
    int m_emoticonColumnCount;
    ui::Ref<ui::ScrollView> m_emoticonScrollView;
    ui::Ref<ZMColorPageControl> m_pageControl;
    // In page order: the index of a grid is its page number and decides its horizontal position.
    std::vector<ui::Ref<ZMEmoticonGridView>> m_emoticonGridViews;
    ui::Weak<ZMEmoticonSelectionViewControllerDelegate> m_delegate;
};

}  // namespace zm::msg
