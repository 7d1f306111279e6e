/*
 * Holds the one installed shell and supplies the plain behaviour that serves when there is none. A
 * shell that overrides only isShowRetinaImage() also changes the picture size, since
 * fullPathForPicUrl() asks it.
 */
#include "shopping/search/ShoppingShell.h"

#include "models/ModelHosts.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"

namespace zm {
namespace {

std::shared_ptr<ShoppingShell>& installed() {
    static std::shared_ptr<ShoppingShell> shell;
    return shell;
}

}  // namespace

bool ShoppingShell::isShowRetinaImage() const {
    return false;
}

std::string ShoppingShell::fullPathForPicUrl(const std::string& url, int normalSize, int retinaSize) const {
    const std::string host = hosts::picture();
    // The added "/" keeps out a longer host name that merely begins the same.
    if (host.empty() || !fnd::hasPrefix(url, host + "/"))
        return url;
    const int size = isShowRetinaImage() ? retinaSize : normalSize;
    // The suffix follows the full name: "a.jpg" at size 80 becomes "a.jpg_80x80.jpg".
    return fnd::stringWithFormat("%@_%dx%d.jpg", url, size, size);
}

void ShoppingShell::uploadLBSInfomationForEvent(int, const std::string&) {}

void ShoppingShell::showActionOverlay(const rt::Ref<ui::ViewController>&, const std::string&, const std::string&,
                                      double) {}

ShoppingShell& ShoppingShell::current() {
    static ShoppingShell standIn;
    // Ask again for each use instead of keeping the reference, since install() may release the
    // shell behind it.
    return installed() ? *installed() : standIn;
}

void ShoppingShell::install(std::shared_ptr<ShoppingShell> shell) {
    installed() = std::move(shell);
}

}  // namespace zm
