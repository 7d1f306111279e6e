/*
 * Builds an error object from the dictionary of a failed call, sorts it by exact comparison of its
 * code or message, and picks the text to show. Codes pass through setCode first, so a numeric 27
 * and the text "27" both count as an invalid session. The transport-failure test looks at the
 * message and ignores the code.
 */
#include "core/ZMErrorResponse.h"

#include "platform/runtime/ClassDescription.h"

namespace zm {

rt::Ref<ZMErrorResponse> ZMErrorResponse::modelWithJSON(const fnd::Value& dictionary) {
    auto error = std::make_shared<ZMErrorResponse>();
    error->initWithDictionary(dictionary);
    return error;
}

void ZMErrorResponse::initWithDictionary(const fnd::Value& dictionary) {
    const fnd::Value* raw = dictionary.find("raw");
    m_raw = raw ? *raw : dictionary;
    setCode(dictionary["code"]);
    m_msg = dictionary["msg"].stringValue();
    m_sub_msg = dictionary["sub_msg"].stringValue();
    m_sub_code = dictionary["sub_code"].stringValue();
    m_args = dictionary["args"];
}

void ZMErrorResponse::setCode(const fnd::Value& code) {
    // Clearing matters on an error that already holds a code: an old "27" left in place would keep
    // isSessinInvalid and isLoginInfoInvalid true.
    if (code.isString() || code.isNumber() || code.isBool())
        m_code = code.stringValue();
    else
        m_code.clear();
}

std::string ZMErrorResponse::description() const {
    return "msg:" + m_msg + ", code:" + m_code + ", sub_msg:" + m_sub_msg + ", sub_code:" + m_sub_code;
}

bool ZMErrorResponse::isLoginInfoInvalid() const { return isSessinInvalid() || isNeedReloginByUser(); }

bool ZMErrorResponse::isNeedReloginByUser() const { return m_code == "ERRCODE_AUTH_REJECT" || m_code == "26"; }

bool ZMErrorResponse::isSessinInvalid() const { return m_code == "ERR_SID_INVALID" || m_code == "27"; }

bool ZMErrorResponse::isNetworkError() const { return m_msg == kNetworkErrorMessage; }

std::string ZMErrorResponse::userMessage() const { return isNetworkError() ? kNetworkErrorText : m_msg; }

// On a transport failure this is the same sentence as userMessage, whatever m_sub_msg holds.
std::string ZMErrorResponse::userSubMessage() const { return isNetworkError() ? kNetworkErrorText : m_sub_msg; }

void ZMErrorResponse::describeClass(rt::ClassDescription<ZMErrorResponse>& d) {
    d.add("code", &ZMErrorResponse::m_code)
        .add("msg", &ZMErrorResponse::m_msg)
        .add("sub_code", &ZMErrorResponse::m_sub_code)
        .add("sub_msg", &ZMErrorResponse::m_sub_msg)
        .add("args", &ZMErrorResponse::m_args)
        .add("raw", &ZMErrorResponse::m_raw);
}

}  // namespace zm
