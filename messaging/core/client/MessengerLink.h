#pragma once
// What Messenger hands to the transport, the web requests and the contact logic as their receiver: a
// small object that forwards to the Messenger while it lives, so that none of them keeps it alive.

#include "messaging/core/client/Messenger.h"

namespace zm::msg {

class Messenger::Link final : public AsyncCallbackBase,
                              public ClientAsyncNotifyServiceBase,
                              public QXDataRequestDelegate,
                              public BuddyUIDelegate {
public:
    explicit Link(std::weak_ptr<Messenger> messenger) : m_messenger(std::move(messenger)) {}

    void ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer) override {
        if (auto m = m_messenger.lock())
            m->ResponseSuccess(cmdid, request, answer);
    }
    void ResponseFail(std::uint32_t cmdid, const std::string& request, const fnd::Error& error) override {
        if (auto m = m_messenger.lock())
            m->ResponseFail(cmdid, request, error);
    }
    void Notify(std::uint32_t cmdid, const std::string& body) override {
        if (auto m = m_messenger.lock())
            m->Notify(cmdid, body);
    }
    void requestDidFinishLoad(QXASIHTTPBaseRequest& request) override {
        if (auto m = m_messenger.lock())
            m->requestDidFinishLoad(request);
    }
    void requestDidFailLoadWithError(QXASIHTTPBaseRequest& request, const fnd::Error& error) override {
        if (auto m = m_messenger.lock())
            m->requestDidFailLoadWithError(request, error);
    }
    void onBudyyOpResult(int operation, const fnd::Value& info, const std::optional<fnd::Error>& error) override {
        if (auto m = m_messenger.lock())
            m->onBudyyOpResult(operation, info, error);
    }

private:
    std::weak_ptr<Messenger> m_messenger;
};

}  // namespace zm::msg
