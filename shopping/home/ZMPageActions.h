#pragma once
// What a tap inside a page reaches outside the page framework: the login window, the chat with a
// shopper, the camera search and the URL router. The application fills it at start-up
// (setSharedPageActions); without one, taps open nothing.

#include "platform/runtime/Ref.h"

#include <functional>
#include <string>

namespace zm {

class ZMPageActions {
public:
    virtual ~ZMPageActions() = default;
    // Shows the login window; onSuccess runs after a successful login, never after a cancelled one.
    virtual void presentLogin(std::function<void()> onSuccess) = 0;
    // The messaging account is logging in at this moment.
    virtual bool isMessagingLoggingIn() const = 0;
    // Opens the chat with the shopping account nick ("talkTo://nick"), logging in where needed. The
    // implementation keeps its chat helper alive until the next chat.
    virtual void startChat(const std::string& nick) = 0;
    // The picture search by camera ("bookCoverScan://"), shown over the home tab.
    virtual void showCameraSearch() = 0;
    virtual bool isCameraAvailable() const = 0;
    // Any other URL, through the URL router.
    virtual void openURL(const std::string& url) = 0;
};

void setSharedPageActions(rt::Ref<ZMPageActions> actions);
rt::Ref<ZMPageActions> sharedPageActions();

// The pages' own schemes, as a tap sends them: "talkTo://<nick>" opens the chat (nothing while the
// messaging account logs in), "bookCoverScan://" the camera search. False for any other URL.
bool sendPageSchemeURL(ZMPageActions& actions, const std::string& url);
// A tap's URL, from a view item or a row: the pages' own schemes as above, any other through the router
// (after SystemHelper::tmsURL).
void openPageURL(ZMPageActions& actions, const std::string& url);

}  // namespace zm
