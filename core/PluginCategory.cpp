/*
 * Supplies default hooks for a screen opened by route: configuring ignores target and URL, and the
 * sample is a login route with percent-encoded JSON.
 */
#include "core/PluginCategory.h"

namespace zm {

void PluginCategory::configureWithTarget(const rt::Ref<rt::Object>&, const fnd::Url&) {}

std::string PluginCategory::sampleURL() const {
    // _obj_property_ carries {"loginSuccessSelector":"loginSuccess:","loginCancelSelector":"loginCancel:"}.
    return "login://xxx?q=mp3&catid=50010850&_obj_property_="
           "%7B%22loginSuccessSelector%22%3A%22loginSuccess%3A%22%2C%22loginCancelSelector%22%3A%22loginCancel%3A%22%7D";
}

}  // namespace zm
