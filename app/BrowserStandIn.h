#pragma once
// The phone's web browser, as a stand-in: a web page the program hands to the phone ("http", "https") opens in
// a window of its own in front of the program, with the page's title and a way back ("返回祖玛罗") in a bar over
// it. The program leaves as it does for any other program (it resigns and goes to the background) and comes back
// to the front by that way back (foreground, active again), so what it does when the person returns runs then.
// Links of the page stay in the browser; a link of another scheme (the program's own, a phone number) goes back
// to the program, which opens it.

namespace zm::app {

void installBrowserStandIn();

}  // namespace zm::app
