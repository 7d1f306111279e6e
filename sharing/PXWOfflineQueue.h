#pragma once
// The replays of the offline queue (PXW::flushOfflineQueue): one PXWOfflineSharer per entry, run one after
// another on the main loop. Internal to the kit.

#include "sharing/PXWItem.h"
#include "sharing/PXWSharer.h"

#include <functional>
#include <string>

namespace zm::sharing {

// One replay: a quiet sharer of the entry's service with the replay as its share delegate.
class PXWOfflineSharer : public PXWSharerDelegate, public std::enable_shared_from_this<PXWOfflineSharer> {
  public:
    // Unauthorized: the service refused the account's token; the entry waits for the account to be bound again.
    enum class Outcome { Shared, Dropped, Failed, Unauthorized };
    using Completion = std::function<void(Outcome)>;

    static std::shared_ptr<PXWOfflineSharer> initWithItemForSharerUid(PXWItemRef item, std::string sharerId,
                                                                      std::string uid);
    // Starts the replay; completion runs once, when the sharer has reported its end.
    void main(Completion completion);
    bool shouldRun() const { return !m_readyToFinish; }

    const PXWItemRef& item() const { return m_item; }
    const std::string& sharerId() const { return m_sharerId; }
    const std::string& uid() const { return m_uid; }
    const rt::Ref<PXWSharer>& sharer() const { return m_sharer; }

    void sharerFinishedSending(PXWSharer& sharer) override;
    void sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) override;
    void sharerCancelledSending(PXWSharer& sharer) override;

  private:
    PXWOfflineSharer() = default;
    void share();
    void finish(Outcome outcome);

    PXWItemRef m_item;
    std::string m_sharerId;
    std::string m_uid;
    bool m_readyToFinish = false;
    rt::Ref<PXWSharer> m_sharer;
    Completion m_completion;
};

class PXWOfflineQueue {
  public:
    static void flush();
    static bool isFlushing();
    static void reset();
    // An entry id that names a file of the queue folder and nothing else.
    static bool isPlainFileName(const std::string& name);
};

}  // namespace zm::sharing
