/*
 * Describes a bar's item as plain data that a bar can read to build what it shows. Most setters
 * only store their value; setEnabled() also reaches the live button, which the bar hands over
 * through setShownButton(). Setting a target or an action replaces the one before, and
 * sendAction() runs it unless the item is disabled or a space.
 */
#pragma once
// An item of a navigation bar or toolbar: a title, an image, a custom view or a system item, with a
// style, enabled state and target-action.

#include "platform/graphics/Image.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

#include <map>

namespace ui {

// A declaration is enough for the weak reference below, which keeps Control's header out of this
// one.
class Control;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };
enum class BarButtonSystemItem {
    Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize, Bookmarks,
    Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo, PageCurl
};
enum class BarMetrics { Default = 0, LandscapePhone = 1 };

// Shared ownership from within is needed by sendAction(), which holds a reference to the item
// during the call.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    friend struct ui::Access;
    virtual ~BarButtonItem() = default;
    static Ref<BarButtonItem> createWithTitle(std::string title, BarButtonItemStyle style);
    static Ref<BarButtonItem> createWithImage(gfx::ImageRef image, BarButtonItemStyle style);
    static Ref<BarButtonItem> createWithSystemItem(BarButtonSystemItem item);
    static Ref<BarButtonItem> createWithCustomView(const Ref<View>& view);

    const std::string& title() const { return m_title; }
    // Only the stored title changes; unlike setEnabled(), this does not touch a button already
    // shown. Subclasses can override it to do more.
    virtual void setTitle(std::string title) { m_title = std::move(title); }
    const gfx::ImageRef& image() const { return m_image; }
    void setImage(gfx::ImageRef image) { m_image = std::move(image); }
    const Ref<View>& customView() const { return m_customView; }
    void setCustomView(const Ref<View>& view) { m_customView = view; }
    // Empty for items made from a title, an image or a custom view.
    std::optional<BarButtonSystemItem> systemItem() const { return m_systemItem; }
    BarButtonItemStyle style() const { return m_style; }
    virtual void setStyle(BarButtonItemStyle style) { m_style = style; }
    bool isEnabled() const { return m_enabled; }
    // The button a bar made for the item (setShownButton) follows.
    void setEnabled(bool enabled);
    // Does not copy the current enabled state to the button. Only later setEnabled() calls reach
    // it, so whoever registers the button sets its first state.
    void setShownButton(Weak<Control> button) { m_shownButton = std::move(button); }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::optional<gfx::Color> tintColor() const { return m_tintColor; }
    void setTintColor(std::optional<gfx::Color> color) { m_tintColor = std::move(color); }
    void setBackgroundImage(gfx::ImageRef image, unsigned controlState, BarMetrics metrics = BarMetrics::Default);
    gfx::ImageRef backgroundImage(unsigned controlState, BarMetrics metrics = BarMetrics::Default) const;
    // The pictures of the back button shown when this item is a navigation item's back item.
    void setBackButtonBackgroundImage(gfx::ImageRef image, unsigned controlState,
                                      BarMetrics metrics = BarMetrics::Default);
    gfx::ImageRef backButtonBackgroundImage(unsigned controlState, BarMetrics metrics = BarMetrics::Default) const;
    // False when there is no system item, as an empty optional equals no value. Spaces never send
    // their action, even when one is set.
    bool isSpace() const {
        return m_systemItem == BarButtonSystemItem::FlexibleSpace || m_systemItem == BarButtonSystemItem::FixedSpace;
    }

    // The closure holds the target weakly, so it does not keep the target alive, and a call after
    // the target is destroyed does nothing. During a call the locked reference keeps the target
    // alive until the method returns.
    template <class T>
    void setTarget(const Ref<T>& target, void (T::*method)(BarButtonItem&)) {
        // Clearing the list first leaves one action at most, whether it was set here or through
        // setAction().
        m_actions = {};
        m_actions.add(target, target.get(), [w = Weak<T>(target), method](BarButtonItem& item) {
            if (auto t = w.lock())
                ((*t).*method)(item);
        });
    }
    void setAction(std::function<void(BarButtonItem&)> action) {
        m_actions = {};
        // There is no target object to go with the function, so whatever it captures must stay
        // valid for as long as the item may call it.
        m_actions.add({}, nullptr, std::move(action));
    }
    bool hasAction() const { return !m_actions.empty(); }
    // What a tap on the item does: the action, when enabled.
    void sendAction();

protected:
    BarButtonItem() = default;
    // Makes this a system item (subclasses' factories).
    void initWithSystemItem(BarButtonSystemItem system);

private:
    std::string m_title;
    gfx::ImageRef m_image;
    Ref<View> m_customView;
    // Set through initWithSystemItem(), which picks the style as well.
    std::optional<BarButtonSystemItem> m_systemItem;
    BarButtonItemStyle m_style = BarButtonItemStyle::Plain;
    bool m_enabled = true;
    double m_width = 0;
    int m_tag = 0;
    std::optional<gfx::Color> m_tintColor;
    // Keyed by control state and then by BarMetrics as an int, so one state can have a picture for
    // each metrics value.
    std::map<std::pair<unsigned, int>, gfx::ImageRef> m_backgroundImages;
    std::map<std::pair<unsigned, int>, gfx::ImageRef> m_backButtonBackgroundImages;
    TargetActionList<BarButtonItem&> m_actions;
    // Weak, so the item does not prolong the life of a button that its bar has discarded.
    Weak<Control> m_shownButton;
};

}  // namespace ui
