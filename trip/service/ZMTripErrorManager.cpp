/*
 * Looks up the alert text for a failure code by a linear scan of a constant table fixed at compile
 * time. The lookup keeps no state between calls, needs no set-up and hands the caller a string of
 * its own. A code the table lacks comes back unchanged, so the result holds either a
 * "title###message" text or a bare code.
 */
#include "trip/service/ZMTripErrorManager.h"

#include <array>
#include <string_view>

namespace zm {
namespace {

// Both views point at string literals, which live as long as the program, so an entry owns
// nothing. Text built at run time must not be put here, since the view would outlive it.
struct ErrorText {
    std::string_view code;
    std::string_view text;
};

// Kept apart from the text of INVALID_PASSENGER_NAME, which is nearly the same but speaks of the
// 登机人 instead of the user's own name.
constexpr std::string_view kRareCharacterName =
    "信息输入错误###您的姓名中含有生僻字，可能无法在民航系统中出票，请以拼音代替。如：王喆，请输入“王zhe”。或者您的姓名不完整。";
constexpr std::string_view kDateFormat = "日期格式错误###亲！日期格式出错了！";
// Three codes share this text: HAVE_SAME_UNPAY_ORDERS, unpay_same_order and DUPLICATEORDER.
constexpr std::string_view kDuplicateOrder = "订单重复###亲！您已经预订过这个航班了，请到我的订单里查看！";
constexpr std::string_view kTooManyUnpaid = "未付款订单过多###亲！您未付款的订单太多，请先完成或取消未付款的订单！";
constexpr std::string_view kBadPassengerName = "信息输入错误###亲！您的登机人姓名不合法，请检查。";

// In lookup order; the first equal code wins.
constexpr std::array<ErrorText, 44> kErrorTexts{{
    {"isv.invalid-parameter:PASSENGER_NAME", kRareCharacterName},
    {"isv.invalid-parameter", "信息不完整###亲！请将相关信息填写完整。"},
    {"isv.invalid-parameter:NUM", "信息输入错误###亲！只能输入数字哦！"},
    {"isv.invalid-parameter:STRING", "信息输入错误###亲！参数信息应该是字符串！"},
    {"isv.invalid-parameter:overtimeParam", "信息输入错误###亲！手机客户端参数出错了！"},
    {"isv.invalid-parameter:CITY_CODE", "城市信息错误###亲！城市信息出错了！"},
    {"isv.invalid-parameter:DATEFORMAT", kDateFormat},
    {"isp.remote-service-error", kDateFormat},
    {"isp.remote-service-error:HAVE_SAME_UNPAY_ORDERS", kDuplicateOrder},
    {"isp.remote-service-error:unpay_same_order", kDuplicateOrder},
    {"isv.invalid-parameter:DUPLICATEORDER", kDuplicateOrder},
    {"isp.remote-service-error:HAVE_SOME_UNPAY_ORDERS", kTooManyUnpaid},
    {"isp.remote-service-error:unpay_order_number_toomuch", kTooManyUnpaid},
    {"isp.remote-service-error:TICKET_NOT_ENOUGH", "没票了###亲！没票了！"},
    {"isp.remote-service-error:NO_VK_USER", "没有访问权限###亲！您当前帐号没有访问权限"},
    {"isv.invalid-parameter:error", "信息输入错误###亲！您输入的信息有误，请检查一下"},
    {"isv.invalid-parameter:noFlightNO", "航班不存在###亲！没有找到航班信息！"},
    {"isp.remote-service-error:INVALID_APPKEY", "非法用户###亲！您当前的用户是非法的第三方用户。"},
    {"isp.remote-service-error:CAN_NOT_PAY_PC_ORDER", "支付错误###亲！支付出现错误，请重新尝试！"},
    {"isp.remote-service-error:ORDER_DOESNT_EXIST", "该订单不存在###亲！您当前的订单不存在了！"},
    {"isp.remote-service-error:ORDER_ALREADY_PAY", "订单已经付款###亲！您当前的订单已经不存在了。"},
    {"isp.remote-service-error:NO_OSTRINO",
     "没有绑定欧思锐###亲！您当前的帐号没有绑定欧思锐，您需要先登陆祖玛罗网或欧思锐网站去绑定才可以购买！"},
    {"isp.remote-service-error:NOT_EXIST_ZMUSER", "该帐号不存在###亲！您祖玛罗帐号不存在!"},
    {"isv.invalid-parameter:PASSENGER", "登机人信息错误###亲！您的登机人信息有误，请认真核对一下！"},
    {"isv.invalid-parameter:SAME_CERTNO", "登机人信息重复###亲！您已经创建过此登机人了，请检查确认一下证件号码。"},
    {"isp.remote-service-error:ORDER_STATUS_FAILED", "订单错误###亲！订单状态错误了"},
    {"isp.remote-service-error:FLIGHT_INFO_OUT_OF_DATE", "航班过期###亲！该航班已过期，请选择其它航班！"},
    {"isp.remote-service-error:INVALID_PASSENGER_NAME",
     "信息输入错误###您的登机人姓名中含有生僻字，可能无法在民航系统中出票，请以拼音代替。如：王喆，请输入“王zhe”。或者您的姓名不完整。"},
    {"isp.remote-service-error:flight_not_exist", "航班不存在###亲！您预订的航班不存在了。"},
    {"isv:passengername_language", kBadPassengerName},
    {"isv:passengername_format_startwith_en", kBadPassengerName},
    {"isv:passengername_miss_flag",
     "乘机人姓名格式错误###乘客姓名必须与登机时所用证件上的名字一致，持护照登机的外宾，须护照上的顺序填写，姓与名用“/”区分，例如“John/Jim”。"},
    {"isv:passengername_length_outofbounds",
     "乘机人姓名格式错误###姓名过长时请使用缩写，英文用“/”分割姓和名，如：“Sheikh Tamaran bin Qudeil Arvesh Numairan”简写为“Sheikh/T b Q A Numairan”，“买买提不拉多娜萨日娜阿诺凡”简写为“买买提不拉多娜萨日娜”。"},
    {"isv:passengername_length_lessofbounds", "乘机人姓名格式错误###亲，登机人姓名长度不符合要求，请修改登机人姓名"},
    {"isv:passengername_duplicate", "登机人信息错误###亲，登机人信息不能重复哦，请重新填写。"},
    {"isv:itineray_check_error", "温馨提示###亲，代理商修改行程单提供信息。"},
    {"isp.remote-service-error:ticket_not_enough", "票量不足###亲，该航班票量不足，请选择其他航班。"},
    {"isp.remote-service-error:create_pay_order_fail", "创建订单失败###亲！创建欧思锐订单失败，请稍后再试。"},
    {"isp.remote-service-error:buyer_not_exist", "帐号错误###亲！您的帐号异常，请重新登陆"},
    {"isp.remote-service-error:product_has_close", "商品异常###亲！卖家已经关闭该商品"},
    {"date_order_error", "日期输入错误###亲！结束日期必须大于起始日期。"},
    {"isv:passengername_cert_id_invalid_2", "证件号码错误### 亲，乘机人证件号码错误，请核对并修改。"},
    {"isv:traffic_param_error", "收货地址错误###亲，您的收货地址有误，请核对并修改。"},
    {"011002", "票量不足###非常抱歉，您所预订的航班此价格已无余票，请重新选择航班。"},
}};

}  // namespace

std::optional<std::string> ZMTripErrorManager::getErrorMsgWithErrorCode(const std::optional<std::string>& code) {
    if (!code)
        return std::nullopt;
    // The array size must match the number of entries: a larger one would add entries with an
    // empty code, and an empty input would then match and return an empty text.
    for (const auto& entry : kErrorTexts) {
        // The whole code is compared, so "isv.invalid-parameter" does not catch
        // "isv.invalid-parameter:NUM" although it stands before it. Case counts too:
        // TICKET_NOT_ENOUGH and ticket_not_enough are separate entries with different texts.
        if (entry.code == *code)
            return std::string(entry.text);
    }
    // This result has no "###" unless the code itself contains it, so a caller that splits title
    // from message must cope with a single part. There is no fallback from an unlisted suffix to
    // its shorter prefix.
    return code;
}

}  // namespace zm
