#pragma once
// The gateway's top-up and reward methods, computed per request from fixtures/rewards/rewards.json:
//   "com.zumaro.twc.api.charge.getEcardInfo"   the item of a top-up by "type" (1 phone, 2 game, 3 QQ) with
//       "sectionInfo" for a game; "ACCOUNT_PARSE_ERR" for a "parseErrorAccounts" number asked without "cat"
//       and "area", and for an "unplaceableAccounts" number always; no "itemData" for a "soldOutAccounts" number;
//   "...charge.getCatList"        the games ("catData");
//   "...charge.getSecSections"    the servers of a zone ("fstSectionId"; none, one or several);
//   "...charge.createOrder"       a new trade number per order (the session's user);
//   "com.zumaro.client.api.msp.award.doDraw"      the account's next outcome of "draws" in turn (a medal,
//       a red packet, "id" "0"); a won medal joins the account's prizes;
//   "...award.getPrize"           the account's prizes of "type" ("prizes" by nick, then the medals won);
//   "...award.deletePrize"        deletes the ":"-joined "prizeIds" the account holds: "res" 1 when one was
//       deleted, 0 when none; an id of "refusedPrizeIds" fails the call ("PRIZE_LOCKED").

#include "platform/foundation/Value.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zm::sandbox {

struct SandboxAccount;
struct ServiceConfig;

class RewardDesk {
public:
    explicit RewardDesk(const ServiceConfig& config);
    // The whole gateway answer of one of the methods above; none for any other method. The account is
    // the session's user (none without a session).
    std::optional<fnd::Value> answer(const std::string& api, const fnd::Value& data, const SandboxAccount* account);

private:
    fnd::Value& prizesOf(const std::string& nick);

    fnd::Value m_fixture;
    std::function<double()> m_now;  // the configuration's clock
    std::mutex m_mutex;
    std::map<std::string, fnd::Value> m_prizes;
    std::map<std::string, std::size_t> m_draws;
    std::size_t m_trades = 0;
};

// Every sandbox of the process: while held, draw answers wait (at most 30 s) until released.
void holdDrawAnswers(bool held);

}  // namespace zm::sandbox
