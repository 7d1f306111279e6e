#pragma once
// The prize draw's configuration ("slotmachine_config": event id, screens, prizes) and its trigger: hearing
// every navigation controller through the navigation hook, it puts the slot machine (tag 68987, 58 points
// high across the top) on a configured screen that is available, for a logged-in user, never twice, and
// brings it to the front once the screen is shown. Every load replaces the screens (counts start at 0);
// a failed or unreadable load leaves none. Logging in resets the counts. Main thread only.

#include "platform/graphics/Geometry.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/NavigationController.h"
#include "promotions/prizedraw/ZMSlotMachinePageConfig.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zm {

class ZMSlotMachineUtility : public rt::Object, public ui::NavigationControllerDelegate {
public:
    static constexpr int kSlotMachineTag = 68987;
    static constexpr double kSlotMachineHeight = 58;
    static constexpr const char* kConfigModule = "slotmachine_config";

    // Makes the machine view (the slot machine of the screens) for a frame, the event id and the page.
    using MachineViewFactory = std::function<ui::Ref<ui::View>(const gfx::Rect& frame, const std::string& eventId,
                                                               const rt::Ref<ZMSlotMachinePageConfig>& page)>;
    static void setMachineViewFactory(MachineViewFactory factory);

    // The one instance, made on first use and registered with the navigation hook.
    static rt::Ref<ZMSlotMachineUtility> sharedUtility();
    // A separate instance, registered nowhere (tests).
    static rt::Ref<ZMSlotMachineUtility> create() { return std::make_shared<ZMSlotMachineUtility>(); }
    ~ZMSlotMachineUtility() override;

    bool setuped() const { return m_setuped; }
    // The first call loads the configuration and starts hearing logins; later calls do nothing.
    void setup();
    // Loads the configuration unless a load is running.
    void loadConfig();
    bool isLoadingConfig() const { return m_isLoadingConfig; }

    const std::map<std::string, rt::Ref<ZMSlotMachinePageConfig>>& slotMachinePageConfigMap() const { return m_pages; }
    const std::string& eventId() const { return m_eventId; }
    // Medal combination ("1:5:9") to prize description.
    const std::map<std::string, std::string>& prizeMap() const { return m_prizes; }

    // The machine put on the controller's view; none when the view already has one (or no factory is set).
    ui::Ref<ui::View> showSlotMachineInViewControllerWithPageConfig(ui::ViewController& controller,
                                                                    const rt::Ref<ZMSlotMachinePageConfig>& page);

    void navigationControllerWillShowViewControllerAnimated(ui::NavigationController& navigationController,
                                                            ui::ViewController& viewController, bool animated) override;
    void navigationControllerDidShowViewControllerAnimated(ui::NavigationController& navigationController,
                                                           ui::ViewController& viewController, bool animated) override;

    // Reads a configuration answer (any text; unreadable gives no event, pages or prizes).
    void configLoaded(const std::string& text);

private:
    void userLoggedIn();

    bool m_setuped = false;
    bool m_isLoadingConfig = false;
    std::map<std::string, rt::Ref<ZMSlotMachinePageConfig>> m_pages;
    std::string m_eventId;
    std::map<std::string, std::string> m_prizes;
    // Held with the load: the shared utility can outlive the registry of named queues at exit.
    std::shared_ptr<net::HttpQueue> m_loadQueue;
    net::HttpToken m_loadToken = 0;
};

}  // namespace zm
