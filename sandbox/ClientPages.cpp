/*
 * Registers a GET route for each row of a table of paths and file names; the handler reads its
 * page from the fixtures' "pages" folder when a request comes, not at registration.
 */
#include "sandbox/ClientPages.h"

#include "platform/foundation/Files.h"
#include "sandbox/ServiceConfig.h"

#include <httplib.h>

namespace zm::sandbox {

void addClientPages(httplib::Server& server, const ServiceConfig& config) {
    // Path and file name are independent, as "/wap/prom.htm" and "order_promotion.htm" show, so
    // renaming a file only touches its row here.
    const std::pair<const char*, const char*> pages[] = {{kHelpPagePath, "help.htm"},
                                                         {kAppListPagePath, "apps.htm"},
                                                         {kRegisterPagePath, "register.htm"},
                                                         {kLotteryOrderPagePath, "lottery_order.htm"},
                                                         {kDeliveryFeePagePath, "maruvo_postage.htm"},
                                                         {kOrderNoticePagePath, "order_notice.htm"},
                                                         {kOrderPromotionPagePath, "order_promotion.htm"},
                                                         {kHelpPayPagePath, "help_pay.htm"},
                                                         {kDeliveryNoticePagePath, "delivery_notice.htm"}};
    for (const auto& [path, name] : pages) {
        const std::string file = config.fixturesFolder + "/pages/" + name;
        // Captures the file's path by value, because the loop's string is gone by the time a
        // request arrives.
        server.Get(path, [file](const httplib::Request&, httplib::Response& res) {
            const auto page = fnd::readFile(file);
            if (!page) {
                res.status = 404;
                return;
            }
            res.set_content(*page, "text/html; charset=utf-8");
        });
    }
}

}  // namespace zm::sandbox
