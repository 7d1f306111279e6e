#pragma once
// The messaging web API: one request class per call, each fixing its method, host and path and what a
// successful answer writes to the message store and the user defaults. Answers are read through
// fnd::Value: an answer of the wrong shape stops its application where it is and calls the kit's debug
// hook (Utils::debugErroInfo); the request still finishes.

#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/WebRequest.h"

#include <functional>
#include <vector>

namespace zm::msg {

// Where a call goes. The hosts other than the run-time web-API host are settings.
enum class WebHost {
    WebApi,        // DataEnvironment::urlRequestHost()
    Settings,      // the built-in web-API host ("messaging.webApiHost")
    Plugin,        // "messaging.pluginUrl"
    OnlineStatus,  // "messaging.onlineStatusUrl"
    ZumZone,       // "messaging.zumZoneHost"
    Amberfall,     // "messaging.amberfallHost"
};

struct WebRoute {
    const char* className;
    int method;
    WebHost host;
    const char* path;
};

// Result keys added to resultDic for the delegate.
inline constexpr const char* kQueryKeyPersonInfo = "kQueryKeyPersonInfo";
inline constexpr const char* kUpdateListKey = "updateList";
inline constexpr const char* kNewMembersKey = "newMembers";
// Posted after the user's own profile was stored.
inline constexpr const char* kNotificationUserInfoDidUpdate = "kNotificationUserInfoDidUpdate";
// User-defaults keys the answers write.
inline constexpr const char* kUserDefaultKeyUseableItemInZumZone = "kUserDefaultKeyUseableItemInZumZone";
inline constexpr const char* kUDKZumZoneItemUseableStatuUpdateTime = "kUDKZumZoneItemUseableStatuUpdateTime";
inline constexpr const char* kUDKAmberfallRewardTypeList = "kUDKAmberfallRewardTypeList";
inline constexpr const char* kUDKAmberfallRewardTypeListUpdateTime = "kUDKAmberfallRewardTypeListUpdateTime";

// A request of one route.
class WebApiRequest : public ASIBaseDataRequest {
public:
    int getRequestMethod() const override { return route().method; }
    std::string getRequestHost() const override;
    std::string getRequestUrl() const override { return getRequestHost() + route().path; }
    const char* requestClassName() const override { return route().className; }
    virtual const WebRoute& route() const = 0;

protected:
    // Reports an answer of the wrong shape to the debug hook; the caller stops applying it.
    void answerShapeError(std::string_view what) const;
};

template <const WebRoute& R>
class WebApiCall : public WebApiRequest {
public:
    const WebRoute& route() const override { return R; }
};

// --- routes ---
inline constexpr WebRoute kGetVerificationCodeRoute{"GetVerificationCodeRequest", kRequestMethodGet, WebHost::WebApi,
                                                    "/api/v2/users/phone_no.json?"};
inline constexpr WebRoute kCheckVerificationCodeRoute{"CheckVerificationCodeRequest", kRequestMethodGet,
                                                      WebHost::WebApi, "/api/v2/users/phone_no.json?"};
inline constexpr WebRoute kRegisterUserRoute{"RegisterUserRequest", kRequestMethodPost, WebHost::WebApi,
                                             "/api/v2/users.json?"};
inline constexpr WebRoute kBindPhoneNumberRoute{"BindPhoneNumber", kRequestMethodPost, WebHost::WebApi,
                                                "/api/v2/users.json?"};
inline constexpr WebRoute kUploadContactsRoute{"UploadContactsDataRequest", kRequestMethodPost, WebHost::WebApi,
                                               "/api/v2/contacts.json?PUT=true&_input_charset=utf-8&"};
inline constexpr WebRoute kUpdateProfileImageRoute{"UpdateProfileImageDataRequest", kRequestMethodPostPicture,
                                                   WebHost::WebApi, "/api/v2/account/avatar.json?PUT=true&"};
inline constexpr WebRoute kDeviceTokenRoute{"DeviceTokenDataRequest", kRequestMethodGet, WebHost::WebApi,
                                            "/api/v2/account/device_token.json?PUT=true&"};
inline constexpr WebRoute kGetZumaroProfileRoute{"GetZumaroProfileDataRequest", kRequestMethodGet, WebHost::WebApi,
                                                 "/api/v2/users/zumaro/profile.json?_input_charset=utf-8&"};
inline constexpr WebRoute kPluginMgrRoute{"PluginMgrRequest", kRequestMethodGet, WebHost::Plugin, ""};
inline constexpr WebRoute kGetPluginListRoute{"GetPluginListRequest", kRequestMethodGet, WebHost::Plugin,
                                              "requesttype=1&"};
inline constexpr WebRoute kGetPluginsDetailRoute{"GetPluginsDetailRequest", kRequestMethodGet, WebHost::Plugin,
                                                 "requesttype=2&"};
inline constexpr WebRoute kGetZumaroUsersProfileRoute{"GetZumaroUsersProfileDataRequest", kRequestMethodPost,
                                                      WebHost::WebApi,
                                                      "/api/v2/users/zumaro/profiles.json?_input_charset=utf-8&"};
inline constexpr WebRoute kGetUserProfileRoute{"GetUserProfileDataRequest", kRequestMethodGet, WebHost::WebApi,
                                               "/api/v2/account/profile.json?_input_charset=utf-8&"};
inline constexpr WebRoute kGetUsersProfileRoute{"GetUsersProfileDataRequest", kRequestMethodPost, WebHost::WebApi,
                                                "/api/v2/users/profiles.json?_input_charset=utf-8&"};
inline constexpr WebRoute kUpdateUserProfileRoute{"UpdateUserProfileDataRequest", kRequestMethodGet,
                                                  WebHost::WebApi, "/api/v2/account/profile.json?PUT=true&"};
inline constexpr WebRoute kPostFeedbackRoute{"PostFeedbackDataRequest", kRequestMethodPost, WebHost::WebApi,
                                             "/api/v2/misc/feedback.json?"};
inline constexpr WebRoute kGetAddressListFriendsRoute{"GetAddressListFriendsDataRequest", kRequestMethodGet,
                                                      WebHost::WebApi, "/api/v2/contacts/activated.json?mervan=true&"};
inline constexpr WebRoute kUpdateUserSettingRoute{"UpdateUserSetting", kRequestMethodPost, WebHost::Settings,
                                                  "/api/qnuser/updateSetting.json?"};
inline constexpr WebRoute kGetUserSettingRoute{"GetUserSetting", kRequestMethodGet, WebHost::Settings,
                                               "/api/qnuser/setting.json?"};
inline constexpr WebRoute kGetQuilloOnlineStatusRoute{"GetQuilloOnlineStatus", kRequestMethodGet,
                                                      WebHost::OnlineStatus, ""};
inline constexpr WebRoute kGetAdvertisingInfosRoute{"GetAdvertisingInfosDataRequest", kRequestMethodGet,
                                                    WebHost::WebApi, "/api/promo/flipAdv.json?"};
inline constexpr WebRoute kGetZumZoneItemsRoute{"GetZumZoneItemsUseableStatusRequest", kRequestMethodGet,
                                                WebHost::ZumZone, "/zumworld/menu.json?"};
inline constexpr WebRoute kGetAmberfallRewardTypeListRoute{"GetAmberfallRewardTypeListRequest", kRequestMethodGet,
                                                           WebHost::Amberfall, "/amberfall/typeList.json?"};
inline constexpr WebRoute kGetAmberfallShakeResultRoute{"GetAmberfallShakeResultRequest", kRequestMethodGet,
                                                        WebHost::Amberfall, "/amberfall/shake.json?"};
inline constexpr WebRoute kAmberfallFetchRewardRoute{"AmberfallFetchRewardRequest", kRequestMethodGet,
                                                     WebHost::Amberfall, "/amberfall/fetch.json?"};

// --- calls whose answer only carries its result code ---
using GetVerificationCodeRequest = WebApiCall<kGetVerificationCodeRoute>;
using CheckVerificationCodeRequest = WebApiCall<kCheckVerificationCodeRoute>;
using RegisterUserRequest = WebApiCall<kRegisterUserRoute>;
using BindPhoneNumber = WebApiCall<kBindPhoneNumberRoute>;
using UpdateProfileImageDataRequest = WebApiCall<kUpdateProfileImageRoute>;
using DeviceTokenDataRequest = WebApiCall<kDeviceTokenRoute>;
using UpdateUserProfileDataRequest = WebApiCall<kUpdateUserProfileRoute>;
using PostFeedbackDataRequest = WebApiCall<kPostFeedbackRoute>;
using GetAdvertisingInfosDataRequest = WebApiCall<kGetAdvertisingInfosRoute>;
using GetAmberfallShakeResultRequest = WebApiCall<kGetAmberfallShakeResultRoute>;
using AmberfallFetchRewardRequest = WebApiCall<kAmberfallFetchRewardRoute>;

// --- calls with answer handling ---
class UploadContactsDataRequest final : public WebApiCall<kUploadContactsRoute> {
public:
    void processResult() override;
};

class GetZumaroProfileDataRequest final : public WebApiCall<kGetZumaroProfileRoute> {
public:
    void processResult() override;
};

class GetUserProfileDataRequest final : public WebApiCall<kGetUserProfileRoute> {
public:
    void processResult() override;
};

// The several-profiles answers go to the messaging client (it applies them on its worker thread).
using ProfilesAnswerHandler = std::function<void(ProfileRequestKind kind, const fnd::Dictionary& answer)>;
// Installed by the messaging client; until then the answers are kept (the last few) for whoever looks.
void setProfilesAnswerHandler(ProfilesAnswerHandler handler);
std::vector<std::pair<ProfileRequestKind, fnd::Dictionary>> recordedProfilesAnswers();

class GetUsersProfileDataRequest final : public WebApiCall<kGetUsersProfileRoute> {
public:
    void processResult() override;
};

class GetZumaroUsersProfileDataRequest final : public WebApiCall<kGetZumaroUsersProfileRoute> {
public:
    void processResult() override;
};

class GetAddressListFriendsDataRequest final : public WebApiCall<kGetAddressListFriendsRoute> {
public:
    void processResult() override;
};

class UpdateUserSetting final : public WebApiCall<kUpdateUserSettingRoute> {
public:
    void processResult() override;
};

class GetUserSetting final : public WebApiCall<kGetUserSettingRoute> {
public:
    void processResult() override;
};

class GetPluginListRequest final : public WebApiCall<kGetPluginListRoute> {
public:
    void processResult() override;
};

class GetPluginsDetailRequest final : public WebApiCall<kGetPluginsDetailRoute> {
public:
    void processResult() override;
    // Deletes the conversations and messages of these plug-ins and tells the service they are gone.
    void uninstalPlugins(const std::vector<std::uint64_t>& pluginIds);
};

class PluginMgrRequest final : public WebApiCall<kPluginMgrRoute> {
public:
    void processResult() override;
};

class GetQuilloOnlineStatus final : public WebApiCall<kGetQuilloOnlineStatusRoute> {
public:
    // Its answer is not JSON and is not read.
    bool isJsonResult() const { return false; }
    void processResult() override {}
};

class GetZumZoneItemsUseableStatusRequest final : public WebApiCall<kGetZumZoneItemsRoute> {
public:
    void processResult() override;
};

class GetAmberfallRewardTypeListRequest final : public WebApiCall<kGetAmberfallRewardTypeListRoute> {
public:
    void processResult() override;
};

// Makes the contact store's new people fetch their profiles through these requests.
void installProfileRequests();

}  // namespace zm::msg
