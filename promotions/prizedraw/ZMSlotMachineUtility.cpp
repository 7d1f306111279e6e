/*
 * Loads the prize draw configuration and places a slot machine view on the screens it names. After
 * setup has run, configLoaded fills a map from controller class name to page, and the navigation
 * callbacks look up the screen about to appear there. The view itself comes from a factory that
 * has to be set beforehand. A fixed tag marks the view, so later callbacks find it without a
 * stored reference.
 */
#include "promotions/prizedraw/ZMSlotMachineUtility.h"

#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "core/ZMNavigationDelegateHelper.h"
#include "core/ZMSession.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace zm {
namespace {

// A local static is created on first use, so the factory can be set before other static objects of
// this file exist. It is empty until then.
ZMSlotMachineUtility::MachineViewFactory& slotMachineFactory() {
    static ZMSlotMachineUtility::MachineViewFactory factory;
    return factory;
}

}  // namespace

void ZMSlotMachineUtility::setMachineViewFactory(MachineViewFactory factory) { slotMachineFactory() = std::move(factory); }

rt::Ref<ZMSlotMachineUtility> ZMSlotMachineUtility::sharedUtility() {
    static const rt::Ref<ZMSlotMachineUtility> shared = [] {
        auto made = create();
        ZMNavigationDelegateHelper::sharedHelper().registerDelegate(made);
        return made;
    }();
    return shared;
}

// The token is nonzero only after a send, and the queue is assigned before that, so m_loadQueue is
// valid whenever it is used here.
ZMSlotMachineUtility::~ZMSlotMachineUtility() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_loadToken)
        m_loadQueue->cancel(m_loadToken);
}

void ZMSlotMachineUtility::setup() {
    if (m_setuped)
        return;
    m_setuped = true;
    loadConfig();
    // The observer holds a weak reference, so the subscription does not keep the utility alive.
    // Calling shared_from_this requires that a shared reference already owns it.
    rt::Weak<ZMSlotMachineUtility> weak = std::static_pointer_cast<ZMSlotMachineUtility>(shared_from_this());
    fnd::NotificationCenter::defaultCenter().addObserver(shared_from_this(), kUserLoggedInNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto self = weak.lock())
                                                                 self->userLoggedIn();
                                                         });
}

void ZMSlotMachineUtility::loadConfig() {
    if (m_isLoadingConfig)
        return;
    // Blocks a second load while one runs. configLoaded clears it, so the missing address and the
    // failed request have to end there too, or no later load could start.
    m_isLoadingConfig = true;
    const auto url = SystemHelper::appConfigURLForModule(kConfigModule);
    if (!url) {
        configLoaded("");
        return;
    }
    rt::Weak<ZMSlotMachineUtility> weak = std::static_pointer_cast<ZMSlotMachineUtility>(shared_from_this());
    net::HttpHandlers handlers;
    // An answer of any status is read like any other text: what does not read configures nothing.
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto self = weak.lock())
            self->configLoaded(std::string(response.bodyBytes()));
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto self = weak.lock())
            self->configLoaded("");
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(shared_from_this());
    m_loadQueue = net::HttpQueue::named("ZMSlotMachineUtility");
    m_loadToken = m_loadQueue->send(net::HttpRequest(*url), std::move(handlers), caller);
}

void ZMSlotMachineUtility::configLoaded(const std::string& text) {
    m_loadToken = 0;
    const fnd::Value config = fnd::Json::read(text);
    m_eventId = config["event_id"].stringValue();
    m_pages.clear();
    for (const fnd::Value& entry : config["pages"].arrayValue()) {
        if (!entry.isDictionary())
            continue;
        auto page = ZMModel::modelWithJSON<ZMSlotMachinePageConfig>(entry);
        // The usedCount key is bound to a field, so an entry could bring its own value; draws are
        // counted from zero after a load.
        page->resetUsage();
        // Pages are found by controller name, so one without it is left out. If two entries name
        // the same controller, the later replaces the earlier.
        if (!page->controller().empty())
            m_pages[page->controller()] = page;
    }
    m_prizes.clear();
    for (const fnd::Value& entry : config["prizes"].arrayValue()) {
        const auto badges = entry["badges"].asString();
        const auto desc = entry["desc"].asString();
        if (badges && desc)
            m_prizes[*badges] = *desc;
    }
    m_isLoadingConfig = false;
}

// A login gives the pages their full number of draws again without loading the configuration anew.
void ZMSlotMachineUtility::userLoggedIn() {
    for (auto& [controller, page] : m_pages)
        page->resetUsage();
}

ui::Ref<ui::View> ZMSlotMachineUtility::showSlotMachineInViewControllerWithPageConfig(
    ui::ViewController& controller, const rt::Ref<ZMSlotMachinePageConfig>& page) {
    const ui::Ref<ui::View>& view = controller.view();
    // The tag check keeps a screen that appears again from getting a second machine.
    if (!view || view->viewWithTag(kSlotMachineTag) || !slotMachineFactory())
        return nullptr;
    const gfx::Rect frame(0, 0, view->bounds().width(), kSlotMachineHeight);
    ui::Ref<ui::View> machine = slotMachineFactory()(frame, m_eventId, page);
    if (!machine)
        return nullptr;
    // The tag is set here and not left to the factory, because the check above and the callback
    // after the transition depend on it.
    machine->setTag(kSlotMachineTag);
    view->addSubview(machine);
    return machine;
}

void ZMSlotMachineUtility::navigationControllerWillShowViewControllerAnimated(ui::NavigationController&,
                                                                              ui::ViewController& viewController, bool) {
    auto found = m_pages.find(viewController.className());
    // The end check must come first, as the next condition dereferences the iterator.
    if (found == m_pages.end() || !found->second->isAvailable() || !RYX::isLoggedIn())
        return;
    showSlotMachineInViewControllerWithPageConfig(viewController, found->second);
}

void ZMSlotMachineUtility::navigationControllerDidShowViewControllerAnimated(ui::NavigationController&,
                                                                             ui::ViewController& viewController, bool) {
    // Checked before view() is used, so a controller without a loaded view is left alone.
    if (!viewController.isViewLoaded())
        return;
    if (auto machine = viewController.view()->viewWithTag(kSlotMachineTag)) {
        // Subviews added after the machine may cover it, so it is raised again. A machine nested
        // deeper in the view tree stays where it is.
        if (auto parent = machine->superview(); parent == viewController.view())
            parent->bringSubviewToFront(machine);
    }
}

}  // namespace zm
