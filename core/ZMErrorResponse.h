#pragma once
// The error of a failed call to either API family: code, msg, sub_code, sub_msg, args and the answer it
// was made from. Codes: "27" invalid session, "26" re-login required, "ERRCODE_AUTH_REJECT" (gateway),
// "JSON" unreadable answer, "httprequest-timeout" or "" transport failure.

#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMErrorResponse : public rt::Object {
public:
    static constexpr const char* kNetworkErrorMessage = "HTTPRequest failed";
    // What a person reads for a transport failure: the message above is the request base's own, in English.
    static constexpr const char* kNetworkErrorText = "网络连接失败，请稍后再试";

    // raw = the dictionary's "raw" entry when it has one, else the dictionary itself; the other fields
    // from "code", "msg", "sub_msg", "sub_code" and "args".
    static rt::Ref<ZMErrorResponse> modelWithJSON(const fnd::Value& dictionary);
    void initWithDictionary(const fnd::Value& dictionary);

    const std::string& code() const { return m_code; }
    // A text as it is, a number (or boolean) as its decimal text; any other value empties the code.
    void setCode(const fnd::Value& code);
    const std::string& msg() const { return m_msg; }
    void setMsg(std::string msg) { m_msg = std::move(msg); }
    const std::string& sub_code() const { return m_sub_code; }
    void setSub_code(std::string subCode) { m_sub_code = std::move(subCode); }
    const std::string& sub_msg() const { return m_sub_msg; }
    void setSub_msg(std::string subMsg) { m_sub_msg = std::move(subMsg); }
    const fnd::Value& args() const { return m_args; }
    void setArgs(fnd::Value args) { m_args = std::move(args); }
    const fnd::Value& raw() const { return m_raw; }
    void setRaw(fnd::Value raw) { m_raw = std::move(raw); }

    // "msg:<msg>, code:<code>, sub_msg:<sub_msg>, sub_code:<sub_code>"
    std::string description() const;

    bool isLoginInfoInvalid() const;   // "ERR_SID_INVALID", "27", "ERRCODE_AUTH_REJECT" or "26"
    bool isNeedReloginByUser() const;  // "ERRCODE_AUTH_REJECT" or "26"
    bool isSessinInvalid() const;      // "ERR_SID_INVALID" or "27"
    bool isNetworkError() const;       // msg is "HTTPRequest failed"
    // The text screens show for this error: the client's own words for a transport failure, else msg.
    std::string userMessage() const;
    // The same for screens that show the detail: the client's own words for a transport failure (its sub_msg
    // is the exchange's status text, empty when nothing answered), else sub_msg as it is.
    std::string userSubMessage() const;

    static void describeClass(rt::ClassDescription<ZMErrorResponse>& d);

private:
    std::string m_code;
    std::string m_msg;
    std::string m_sub_code;
    std::string m_sub_msg;
    fnd::Value m_args;
    fnd::Value m_raw;
};

}  // namespace zm
