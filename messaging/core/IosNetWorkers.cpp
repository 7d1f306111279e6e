// The transport's worker threads: the receive dispatcher, which sorts what the network core received
// into answers and notifies and watches for forced disconnects and lost links; the notify and answer
// threads, which deliver on the main loop; and the time-out thread of the offline call queue.

#include "messaging/core/IosNet.h"

#include "messaging/core/ImCommandIds.h"
#include "messaging/core/ImMessageCommands.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <mutex>

namespace zm::msg {

namespace {

constexpr fnd::Logger kIosNetWorkersLog{"msg.net"};
constexpr double kTimeoutPassSeconds = 2.0;

}  // namespace

bool IosNet::initNet(std::uint16_t workers) {
    m_env.core->Start();
    {
        std::lock_guard guard(m_lock);
        m_initTime = now();
    }
    const std::uint16_t count = std::clamp<std::uint16_t>(workers, 1, kMaxWorkers);
    std::lock_guard guard(m_threadsLock);
    if (m_stopThreads)
        return true;
    auto start = [this](void (IosNet::*body)()) {
        ++m_runningWorkers;
        m_workers.emplace_back([this, body] {
            (this->*body)();
            --m_runningWorkers;
        });
    };
    for (std::uint16_t i = 0; i < count; ++i) {
        start(&IosNet::clientServiceThrFunc);
        start(&IosNet::clientAsyncCallbackThrFunc);
        start(&IosNet::clientDispatchThrFunc);
    }
    start(&IosNet::clearTimeoutThrFunc);
    return true;
}

void IosNet::clientDispatchThrFunc() {
    bool forcedOff = false;
    while (!m_stopThreads) {
        // Waits for the network core until stop() wakes it.
        SProtoMsgPtr message = m_env.core->GetRecvMsg(m_stopThreads);
        if (!message)
            continue;
        const fnd::TimeInterval received = now();
        if (message->error == 0) {
            std::lock_guard guard(m_lock);
            m_lastRecvTime = received;
        }
        if (message->cmdid == kCmdNtfForceDisconnect) {
            message->kind = SProtoMsg::kNotify;
            bool deliver = false;
            {
                std::lock_guard guard(m_lock);
                std::string body;
                CImNtfForcedisconnect notice;
                if (openBodyLocked(*message, body) && notice.UnpackData(body) == 0)
                    deliver = notice.uuid.empty() || notice.uuid != m_uuid;
            }
            if (deliver) {
                forcedOff = true;
                (void)m_notifyQueue.Put(std::move(message));
            }
            continue;
        }
        if (isNotificationCommand(message->cmdid))
            message->kind = SProtoMsg::kNotify;
        switch (message->kind) {
            case SProtoMsg::kNotify:
                forcedOff = false;
                (void)m_notifyQueue.Put(std::move(message));
                break;
            case SProtoMsg::kConnClosed:
                if (!forcedOff) {
                    std::lock_guard guard(m_lock);
                    // The closed event of a connection that a new login has replaced meanwhile (logged out,
                    // then in again) can arrive late: the new connection stays.
                    if (m_fd < 0 || m_fd == message->fd) {
                        m_online = false;
                        dropConnectionLocked();
                        m_reuseServerList = true;
                    }
                }
                break;
            default:
                forcedOff = false;
                (void)m_answerQueue.Put(std::move(message));
                break;
        }
    }
}

void IosNet::clientServiceThrFunc() {
    kIosNetWorkersLog.debug("%s(%d): enter clientServiceThrFunc", __func__, __LINE__);
    SProtoMsgPtr message;
    while (!m_stopThreads && m_notifyQueue.Get(message)) {
        std::string body;
        std::shared_ptr<ClientAsyncNotifyServiceBase> service;
        {
            // Notifies wait until the login has completed and its success is posted: a receiver learns who
            // is logged in before the first notify reaches it.
            std::unique_lock lock(m_lock);
            m_loginChanged.wait(lock, [this] { return (m_loggedIn && m_loginAnnounced) || m_stopThreads; });
            if (m_stopThreads)
                break;
            kIosNetWorkersLog.debug("%s(%d): clientServiceThrFunc get one notify,cmdid=0x%x,seqid=%d",
                                    __func__, __LINE__, message->cmdid, message->seqid);
            if (!openBodyLocked(*message, body))
                continue;
            service = m_clientService;
        }
        if (!service)
            continue;
        postToMain([service = std::move(service), cmdid = message->cmdid, body = std::move(body)] {
            service->Notify(cmdid, body);
        });
    }
}

void IosNet::clientAsyncCallbackThrFunc() {
    kIosNetWorkersLog.debug("%s(%d): enter clientAsyncCallbackThrFunc", __func__, __LINE__);
    SProtoMsgPtr message;
    while (!m_stopThreads && m_answerQueue.Get(message))
        deliverAnswer(message);
}

void IosNet::clearTimeoutThrFunc() {
    kIosNetWorkersLog.debug("%s(%d): enter clearTimeoutThrFunc", __func__, __LINE__);
    bool first = true;
    while (!m_stopThreads) {
        m_env.sleeper->sleep(kTimeoutPassSeconds);
        if (m_stopThreads)
            break;
        if (first) {
            first = false;
            continue;
        }
        std::lock_guard guard(m_lock);
        expireOfflineCallsLocked(now());
    }
}

}  // namespace zm::msg
