#pragma once
// The messaging client's facade. It configures the transport, logs the user in and out and turns the
// transport's login events into the client's own notifications, stores conversations and messages of
// both store families, sends messages with their uploads, receipts and status changes, and keeps the
// resend and upload lists with their growing retry timers.
//
// One instance serves the process (sharedMessenger); tests make their own over their own transport,
// store manager, environment and notification centre. Everything runs on the main thread except the
// work thread's tasks, which use that thread's own store context.
//
// The class is split by concern: Messenger.cpp (lifecycle, login, logouts), MessengerStoring.cpp
// (inserts, receiving one notify, latest message, removal), MessengerSend.cpp (sends, receipts, status
// changes, sounds), MessengerResend.cpp (resend and upload lists, the upload answer) and
// MessengerDispatch.cpp (what arrives from the transport).

#include "messaging/core/IosNet.h"
#include "messaging/core/store/MessengerStore.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/BuddyBizLogic.h"
#include "messaging/services/UploadRequest.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fnd {
class MainLoop;
class Timer;
class UserDefaults;
}  // namespace fnd

namespace gfx {
class Image;
using ImageRef = std::shared_ptr<const Image>;
}

namespace ui {
class URLCache;
}

namespace zm::msg {

class CImNtfImmessage;
class CImNtfOperationtip;
class CImRspGetQxGroup;
class CMpcsNtfCreateroom;
class CMpcsNtfMessage;
class CMpcsNtfUsersts;
class CMpcsRspGetroominfo;
struct SNotifyContactOperate;
class DataEnvironment;
class SoundEffect;
struct SMsgItem;
struct SNotifyPlugin;

// --- notifications Messenger posts on its centre; any payload is the notification's `payload` ---
inline constexpr const char* kMessengerBeginLoginToServer = "kMessengerBeginLoginToServer";
inline constexpr const char* kMessengerLogining = "kMessengerLogining";
inline constexpr const char* kMessengerLoginSuccess = "kMessengerLoginSuccess";
inline constexpr const char* kMessengerLoginSuccessByZumaro = "kMessengerLoginSuccessByZumaro";
inline constexpr const char* kMessengerLoginNeedCheckCode = "kMessengerLoginNeedCheckCode";
inline constexpr const char* kMessengerLoginWrongCheckCode = "kMessengerLoginWrongCheckCode";
inline constexpr const char* kMessengerLoginFailed = "kMessengerLoginFailed";
inline constexpr const char* kMessengerLogout = "kMessengerLogout";
inline constexpr const char* kMessengerForceDisconnected = "kMessengerForceDisconnected";
// An offline-message download starts; it and the storing of its answer are over (the payload an error
// {"domain", "code"} when they failed, none when the messages are stored).
inline constexpr const char* kMessengerOfflineMessagesWillLoad = "kMessengerOfflineMessagesWillLoad";
inline constexpr const char* kMessengerOfflineMessagesDidLoad = "kMessengerOfflineMessagesDidLoad";
// Posted by the receiving side: groups stored; an add-contact result (payload: its dictionary); a friend
// request accepted (payload: the contact's Person or null); a room's members changed (user information
// {"sessionInfo": the room's Session}).
inline constexpr const char* kGetQXGroupInfo = "kGetQXGroupInfo";
inline constexpr const char* kNotificationReplyToAddFriends = "kNotificationReplyToAddFriends";
inline constexpr const char* kNotificationAcceptAddRequest = "kNotificationAcceptAddRequest";
inline constexpr const char* kMultiChatMemberChanged = "kMultiChatMemberChanged";
// The system session of friend requests.
inline constexpr const char* kFriendRequestSessionId = "SystemSessionId100000000000000000";
// A receive task of the work thread: the IM message notify's body (data), whether to play the sound and
// whether to save (and send the receipt only after the save).
inline constexpr const char* kKeyMsgData = "kKeyMsgData";
inline constexpr const char* kKeyNeedPlaySound = "kKeyNeedPlaySound";
inline constexpr const char* kKeyNeedSave = "kKeyNeedSave";
// With "_" and the user id: a receipt of offline messages to delete instead of downloading them
// ("Count", "LastTime" in milliseconds). Read and removed here, never written.
inline constexpr const char* kUserDefaultKeyOfflineMsgReceipt = "kUserDefaultKeyOfflineMsgReceipt";
// Observed from the transport besides its own four; nothing posts it.
inline constexpr const char* kUiLoginSuccessByZumaro = "uiloginSuccessByZumaro";
// Keys of the check-code notifications' payload.
inline constexpr const char* kQueryKeyAuthCodeUrl = "kQueryKeyAuthCodeUrl";
inline constexpr const char* kQueryKeyErrorInfo = "kQueryKeyErrorInfo";
// Refusal codes of the login that ask for a check code.
inline constexpr int kLoginErrorNeedCheckCode = 32;
inline constexpr int kLoginErrorWrongCheckCode = 39;

// The Quillix system session that stands for every Quillo conversation in the conversation list.
inline constexpr const char* kQuilloAggregateSessionId = "SystemSessionId100000000000000001";
inline constexpr const char* kQuilloAggregateSessionName = "格罗奎洛消息";
// Ids beginning with it (any case) belong to the Quillo family.
inline constexpr const char* kQuilloSitePrefix = "cnzumaro";
// The site the re-login timer logs in with.
inline constexpr const char* kReloginSite = "cnhtarno";
// The user-defaults domain of uploaded files by content hash.
inline constexpr const char* kUpLoadImageCacheDefaults = "upLoadImageCacheDefaults";
// The transport's device type and health-check period set at start.
inline constexpr std::int32_t kMessengerDeviceType = 5;
inline constexpr std::int32_t kMessengerHealthCheckSeconds = 10;
// Period of the re-login timer, in seconds.
inline constexpr double kReloginTimerSeconds = 5.0;

// Whether a user id belongs to the Quillo family (its first 8 characters are "cnzumaro", any case).
bool isQuilloUserId(const std::string& userId);

// A Quillo picture's file information that arrived before its message (by md5).
struct DownFileInfoCache {
    std::string strContent;  // the file URL
    std::string strPreViewUrl;  // the thumbnail URL
    std::int32_t numFileSize = 0;
    std::int32_t numDuation = 0;
};

// Kinds of resend entries.
enum ResendKind : std::int32_t {
    kResendSingle = 0,  // ZMMessage of a one-to-one conversation
    kResendRoom = 1,  // ZMMessage of a room
    kResendQuillo = 5,  // QXMessage
};

struct ResendEntry {
    std::int64_t messageId = 0;
    std::int32_t kind = 0;
    bool operator==(const ResendEntry&) const = default;
};

// Pictures above this many JPEG bytes at quality 1.0 are sent at quality 0.5.
inline constexpr std::size_t kPictureQualityLimit = 102400;
// Time-outs of the message and group requests, in seconds.
inline constexpr std::uint32_t kSendMessageTimeout = 5;
inline constexpr std::uint32_t kGetQxGroupTimeout = 30;

// The picture encoder of picture sends: JPEG bytes at a quality of 0..1.
using JpegEncoder = std::function<fnd::Result<fnd::Bytes>(const gfx::Image& image, double quality)>;

// What a Messenger works with. Empty members take the process's own.
struct MessengerEnvironment {
    IosNet* net = nullptr;
    rt::Ref<DataEnvironment> data;
    QNManagedObjectContextManager* storeManager = nullptr;
    // Where the transport posts its login notifications and where Messenger posts its own.
    fnd::NotificationCenter* center = nullptr;
    fnd::MainLoop* loop = nullptr;
    JpegEncoder jpegEncoder;
    // The data cache of local file bytes (the toolkit's URL cache).
    std::shared_ptr<ui::URLCache> dataCache;
    // Where add-contact requests go (the shared contact logic when null).
    BuddyBizLogic* buddyLogic = nullptr;
};

class Messenger : public std::enable_shared_from_this<Messenger> {
public:
    // The process-wide instance, made on the first call (on the main thread).
    static rt::Ref<Messenger> sharedMessenger();
    // A new instance, started: transport configured and its threads started, observers, re-login timer,
    // work thread, upload cache.
    static rt::Ref<Messenger> create(MessengerEnvironment environment);
    ~Messenger();
    Messenger(const Messenger&) = delete;
    Messenger& operator=(const Messenger&) = delete;

    // --- store objects of the calling thread ---
    rt::Ref<db::Context> managedObjectContext();
    std::shared_ptr<const db::Model> managedObjectModel();
    rt::Ref<db::Store> persistentStoreCoordinator();
    MessengerStore& store() { return m_store; }
    DataEnvironment& environment() { return *m_env.data; }
    IosNet& net() { return *m_env.net; }

    // --- login (Messenger.cpp) ---
    void setAutoLogin(bool on);
    bool isAutoLoginTimerRunning() const { return m_ncTimer != nullptr; }
    bool isNeedAutoLogin() const { return m_needAutoLogin; }
    void setNeedAutoLogin(bool need) { m_needAutoLogin = need; }
    // Starts a login. Without a site or an account nothing happens; an empty allocation address takes the
    // default one for the account. The site is not used further.
    void loginToServer(const std::optional<std::string>& allotSrv, const std::optional<std::string>& userId,
                       const std::string& token, const std::optional<std::string>& site,
                       const std::optional<std::string>& checkCode, const std::optional<std::string>& authCodeUrl,
                       std::int32_t pwType);
    void logout();
    void abortLogin();
    void enterBackLogout();
    // The user's logout: endSession(true).
    void manualLogout();
    // Ends the session: timers, upload and resend lists, the online list, the store saved, the index bases,
    // the re-login timer, the link (logoff flagged as the user's when it is). Only the user's logout forgets
    // the stored login (user, token, settings) and closes the store; any other keeps it for the next login.
    void endSession(bool userLogout);
    void onLoginSuccess(const fnd::Notification& notification);
    void onReLoginSuccess(const fnd::Notification& notification);
    void onLoginSuccessByZumaro(const fnd::Notification& notification);
    void onLoginFailed(const fnd::Notification& notification);
    void onLogining(const fnd::Notification& notification);
    void onCheckLoginThreadTimer();
    void syncUserSettingInfo();
    std::int64_t messageIdBase() const { return m_messageIdBase; }

    // --- the online list (process-wide) ---
    static void setQuilloOnline(const std::string& userId, const std::string& status);
    static bool isQuilloOnline(const std::string& userId);

    // --- process-wide collections; the upload and resend lists are main-thread only (asserted) ---
    static std::vector<fnd::Dictionary>& shareUploadDataParamList();
    static std::vector<ResendEntry>& shareResendMsgInfoList();
    static std::map<std::string, std::string>& shareQuilloOnlineList();
    // The picture pairing maps: work thread only.
    static std::map<std::string, std::vector<std::int64_t>>& shareDicMd5ToMsgId();
    static std::map<std::string, DownFileInfoCache>& shareMd5ToDownFileInfo();

    // --- the open conversations ---
    const rt::Ref<db::ManagedObject>& currentSession() const { return m_currentSession; }
    // Opening a conversation clears its unread count (and the aggregate's share) and marks its latest
    // incoming message read; nil closes it.
    void setCurrentSession(rt::Ref<db::ManagedObject> session);
    const rt::Ref<db::ManagedObject>& currentQuilloSession() const { return m_currentQuilloSession; }
    void setCurrentQuilloSession(rt::Ref<db::ManagedObject> session);
    // Copies under a lock: the work thread reads them.
    std::string curSessionId() const;
    void setCurSessionId(std::string id);
    std::string curQuilloSessionId() const;
    void setCurQuilloSessionId(std::string id);
    bool isPreloadingOfflineMsg() const { return m_isPreloadingOfflineMsg; }
    void setIsPreloadingOfflineMsg(bool preloading) { m_isPreloadingOfflineMsg = preloading; }
    std::vector<fnd::Value>& cacheLastPluginMsgs() { return m_cacheLastPluginMsgs; }

    // --- the work thread: tasks run in order, each with the thread's own store context ---
    void performOnWorkThread(std::function<void()> task);
    // Whether teardown asked the work thread to end ("ThreadShouldExitNow").
    bool threadShouldExitNow() const { return m_threadShouldExitNow.load(); }

    // --- inserts and receiving (MessengerStoring.cpp); the calling thread's context ---
    rt::Ref<db::ManagedObject> insertSession(std::int32_t type, const std::string& sessionId, const std::string& name,
                                             bool withTx);
    rt::Ref<db::ManagedObject> insertSessionWithType(const std::string& sessionId, std::int32_t type);
    rt::Ref<db::ManagedObject> insertQuilloSession(std::int32_t type, const std::string& sessionId,
                                                   const std::string& name, bool withTx);
    rt::Ref<db::ManagedObject> insertMessage(const std::string& content, const rt::Ref<db::ManagedObject>& session,
                                             std::int32_t type, std::int32_t status, bool outgoing, fnd::Date time,
                                             std::int64_t messageId, const std::string& senderId, bool withTx,
                                             bool* result);
    rt::Ref<db::ManagedObject> insertMessage(const std::string& content, const rt::Ref<db::ManagedObject>& session,
                                             std::int32_t type, std::int32_t status, bool outgoing, fnd::Date time,
                                             std::int32_t fileSize, std::int32_t duration,
                                             const std::string& imagePreviewURL, const std::string& mimeType,
                                             std::int64_t messageId, const std::string& senderId, bool withTx,
                                             bool* result);
    rt::Ref<db::ManagedObject> insertMessage(const std::string& content, const rt::Ref<db::ManagedObject>& session,
                                             std::int32_t type, std::int32_t status, bool outgoing, fnd::Date time,
                                             std::int64_t messageId, const std::string& senderId, double longitude,
                                             double latitude, const std::string& name, bool withTx, bool* result);
    rt::Ref<db::ManagedObject> insertQuilloMessage(const std::string& content,
                                                   const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                   std::int32_t status, bool outgoing, fnd::Date time,
                                                   std::int32_t fileSize, std::int32_t duration,
                                                   const std::string& imagePreviewURL, const std::string& mimeType,
                                                   std::int64_t messageId, const std::string& senderId, bool withTx,
                                                   bool* result);
    // Like insertQuilloMessage without the duplicate check and the aggregate session; raises the
    // `latestTime` of `quilloCell` (any object with that key) instead.
    rt::Ref<db::ManagedObject> insertOldQuilloMessage(const std::string& content,
                                                      const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                      std::int32_t status, bool outgoing, fnd::Date time,
                                                      std::int32_t fileSize, std::int32_t duration,
                                                      const std::string& imagePreviewURL, const std::string& mimeType,
                                                      std::int64_t messageId, const std::string& senderId,
                                                      bool withTx, const rt::Ref<rt::Object>& quilloCell);
    // Stores one received IM message notify; true when its last insert made a new record. Work thread: it
    // shares the picture pairing maps with the background receive.
    bool receiveMessage(const CImNtfImmessage& notify, bool withSave, bool isOffline);
    rt::Ref<db::ManagedObject> getLastMessage(const rt::Ref<db::ManagedObject>& session);
    rt::Ref<db::ManagedObject> getLastQuilloMessage(const rt::Ref<db::ManagedObject>& session);
    void removeSessionById(const std::string& sessionId);
    void removeSession(const rt::Ref<db::ManagedObject>& session);
    // The aggregate session of Quillo conversations, made (type 2) and saved when missing.
    rt::Ref<db::ManagedObject> quilloAggregateSession();

    // --- sending (MessengerSend.cpp), main thread; the progress delegates of the kit are not taken ---
    void sendQuilloText(const std::string& text, const rt::Ref<db::ManagedObject>& session);
    // JPEG at quality 1.0, or 0.5 when that gives more than kPictureQualityLimit bytes.
    void sendQuilloImage(const gfx::ImageRef& image, const rt::Ref<db::ManagedObject>& session);
    void sendImageWithData(const fnd::Bytes& data, const rt::Ref<db::ManagedObject>& session);
    void sendQuilloImageWithData(const fnd::Bytes& data, const rt::Ref<db::ManagedObject>& session);
    void sendQuilloAudio(const fnd::Bytes& encoded, const rt::Ref<db::ManagedObject>& session,
                         std::int32_t duration, const std::string& mime, const fnd::Bytes& wavData);
    void sendMessage(const rt::Ref<db::ManagedObject>& message);
    void sendQuilloMessage(const rt::Ref<db::ManagedObject>& message);
    void sendMpcsMessage(const rt::Ref<db::ManagedObject>& message);
    // The uploaded URL of these bytes, or none.
    std::optional<std::string> getURLforData(const fnd::Bytes& data);
    // Takes a deleted message out of the upload and resend lists.
    void deleteResendMsg(const rt::Ref<db::ManagedObject>& message);

    // --- receipts, status changes, sounds (MessengerSend.cpp) ---
    void sendConfirmMessage(const rt::Ref<db::ManagedObject>& message, std::int32_t status);
    void sendConfirmQuilloMessage(const rt::Ref<db::ManagedObject>& message, std::int32_t status);
    void sendConfirmMessageRaw(std::int64_t messageId, const std::string& receiverId, std::int32_t status);
    void updateMessageStatus(const rt::Ref<db::ManagedObject>& message, std::int32_t status);
    void updateQuilloMessageStatus(const rt::Ref<db::ManagedObject>& message, std::int32_t status);
    void updateMessageStatusToDB(const rt::Ref<db::ManagedObject>& message, std::int32_t status, bool withSave);
    void updateQuilloMessageStatusToDB(const rt::Ref<db::ManagedObject>& message, std::int32_t status, bool withSave);
    void updateAllMessagesStatus(std::int32_t status, const rt::Ref<db::ManagedObject>& session);
    void updateAllQuilloMessagesStatus(std::int32_t status, const rt::Ref<db::ManagedObject>& session);
    void playMessageSoundAndVibrate();
    void playPluginMsgSoundAndVibrate();
    // Asks for the contact groups changed since the stamp (the answer is dispatched).
    void asyncGetQuilloGroupInfo(std::uint32_t groupStamp);

    // --- resend and upload lists (MessengerResend.cpp), main thread ---
    void addIntoResentMsgListIfNeed(const rt::Ref<db::ManagedObject>& message);
    void removeResentMsgWithId(std::int64_t messageId);
    void reSendMsgLater();
    // Sends the first listed message that has no attempt waiting for its answer.
    void timerResendMsg();
    void reRequestUploadDataLater();
    void timerReRequestUploadData();
    // The upload answer and failure (requests of the upload class only).
    void requestDidFinishLoad(QXASIHTTPBaseRequest& request);
    void requestDidFailLoadWithError(QXASIHTTPBaseRequest& request, const fnd::Error& error);
    // The delays of the next scheduling, in seconds; a successful answer sets them to 0.
    float resendDelay() const { return m_resendDelay; }
    void setResendDelay(float seconds) { m_resendDelay = seconds; }
    float uploadDelay() const { return m_uploadDelay; }
    void setUploadDelay(float seconds) { m_uploadDelay = seconds; }
    bool isResendTimerPending() const;
    bool isUploadTimerPending() const;

    // --- what the transport delivers (MessengerDispatch.cpp) ---
    void Notify(std::uint32_t cmdid, const std::string& body);
    void ResponseSuccess(std::uint32_t cmdid, const std::string& request, const std::string& answer);
    void ResponseFail(std::uint32_t cmdid, const std::string& request, const fnd::Error& error);
    void onBudyyOpResult(int operation, const fnd::Value& info, const std::optional<fnd::Error>& error);
    // Several-profiles answers of the web API.
    void onProfilesAnswer(ProfileRequestKind kind, const fnd::Dictionary& answer);
    // Stores a plug-in notice as its plug-in's message (MessengerContacts.cpp); with the save flag also
    // saves, plays the plug-in sound and schedules a local notification.
    void processPluginNotify(const SNotifyPlugin& notify, bool withSave);
    // A contact operation (send time in seconds) as tips and friend-list syncs (MessengerContacts.cpp).
    void processNotifyContactOperation(const SNotifyContactOperate& operation, std::uint32_t sendTime,
                                       bool withSave);
    void processGetQuilloGroup(const CImRspGetQxGroup& answer);

    // --- background receiving (MessengerReceive.cpp), work thread; the number of rows stored ---
    int receiveQuilloMessagesInBackground(const fnd::Dictionary& task);
    int receiveQuillixMessagesInBackground(const fnd::Dictionary& task);
    void scheduleLocalMessageNotificationWhenAppIsNotActive(const rt::Ref<db::ManagedObject>& message);
    std::optional<std::string> getNotifyBodyWithMessage(const rt::Ref<db::ManagedObject>& message);
    std::optional<fnd::Dictionary> getNotifyUserInfoWithMessage(const rt::Ref<db::ManagedObject>& message);
    // Profile answers, applied on the work thread and saved once.
    void updateLocalPersonsInfosWithData(const fnd::Dictionary& answer);
    void updateLocalQXPersonsInfosWithData(const fnd::Dictionary& answer);
    void updateLocalPersonsInfosInBackground(const fnd::Dictionary& answer);
    void updateLocalQXPersonsInfosInBackground(const fnd::Dictionary& answer);

    // --- rooms (MessengerRooms.cpp) ---
    void receiveMpcsMessage(const CMpcsNtfMessage& notify);
    void receiveNtfCreateRoom(const CMpcsNtfCreateroom& notify);
    void receiveNtfRoomUserChg(const CMpcsNtfUsersts& notify);
    // With the room's stamps, 0 and 0 for a room not stored (any thread).
    void asyncGetMpcsRoomInfo(const std::string& roomId);
    void asyncGetMpcsRoomInfo(const std::string& roomId, std::int64_t memberFlag, std::int64_t messageFlag);
    void processGetMpcsRoomInfoResponse(const CMpcsRspGetroominfo& answer);
    // The new room (members by user id, in id order); null when the asked-for save fails. `added` gets the
    // ids of the people made for it.
    rt::Ref<db::ManagedObject> createMpcsSession(const std::string& roomId, const std::string& name,
                                                 std::int32_t type, const std::map<std::string, std::string>& members,
                                                 std::int64_t memberFlag, bool withTx, std::vector<std::string>& added);
    void updateMpcsSessionMember(const rt::Ref<db::ManagedObject>& room,
                                 const std::map<std::string, std::string>& members, std::int64_t memberFlag);
    // Failures in a row of a room's information call, while a retry is planned.
    std::size_t roomInfoFailures(const std::string& roomId) const;

    // --- offline messages (MessengerOffline.cpp) ---
    void downloadOfflineMessage(std::uint32_t count, std::uint32_t size);
    void preloadOfflineMsgWithUserId(const std::string& userId, const std::string& token);
    // None when the messages are stored (and their delete call sent).
    std::optional<fnd::Error> dealOfflineMessagesInBackground(const std::string& answer);
    // An offline-message download or the storing of its answer is under way.
    bool isLoadingOfflineMessages() const { return m_offlineFetch != OfflineFetch::Idle; }
    // Why the last offline-message download or its storing failed; none once one worked or while one runs.
    const std::optional<fnd::Error>& offlineMessagesFailure() const { return m_offlineFailure; }
    // The user's store could not be opened: the disk is full or will not be written.
    bool storageIsFull() { return storeManager().storageIsFull(); }
    // The time in milliseconds (sent in seconds) and the number of items.
    void sendDelofflinemsgReqWithLastTime(std::int64_t lastTime, std::uint32_t count);

private:
    class Link;
    // Keeps the work thread's store context across the saves of one operation (or of the whole offline
    // pass, which the operations it calls join).
    class WorkStorePass {
    public:
        explicit WorkStorePass(Messenger& messenger);
        ~WorkStorePass();
        WorkStorePass(const WorkStorePass&) = delete;
        WorkStorePass& operator=(const WorkStorePass&) = delete;

    private:
        Messenger& m_messenger;
        bool m_opened;
    };
    struct RoomInfoRetry {
        std::size_t failures = 0;
        std::shared_ptr<fnd::Timer> timer;
    };

    QNManagedObjectContextManager& storeManager();
    void checkWorkThread() const;
    // Status of one message (MessengerSend.cpp); a read one also marks the rest of its conversation.
    using MarkConversation = void (Messenger::*)(std::int32_t, const rt::Ref<db::ManagedObject>&);
    void storeMessageStatus(const rt::Ref<db::ManagedObject>& message, std::int32_t status, bool withSave,
                            MarkConversation markConversation);
    // Dispatch (MessengerDispatch.cpp).
    void dispatchResponse(std::uint32_t cmdid, bool success, const std::string& request, const std::string* answer);
    void doIMNotifyCmdForcedDisconnect(const std::string& body);
    void doIMNotifyCmdIMMessage(const std::string& body);
    void doIMNotifyCmdOperationTip(const std::string& body);
    void doResponseImReqDeleteOfflineMessage(bool success, const std::string& request);
    void doResponseImReqGetQXGroup(bool success, const std::string& request, const std::string* answer);
    void doResponseImReqSendImMessage(bool success, const std::string& request);
    void doResponseMPCSReqGetRoomInfo(bool success, const std::string& request, const std::string* answer);
    void doResponseMPCSReqSendMessage(bool success, const std::string& request);
    void settleSentMessage(const rt::Ref<db::ManagedObject>& message, bool quillo);
    // Receiving (MessengerReceive.cpp).
    int storeQuilloNotify(const CImNtfImmessage& notify, bool needSound, bool needSave);
    int storeQuillixNotify(const CImNtfImmessage& notify, bool needSound, bool needSave);
    // Contacts and plug-ins (MessengerContacts.cpp).
    void storeFriendRequest(const SNotifyContactOperate& operation, std::uint32_t sendTime, bool withSave);
    void insertContactTip(const std::string& contact, const std::string& nick, std::uint8_t type);
    // False for a notice handled before (the recent-notice cache).
    bool rememberPluginNotice(const SNotifyPlugin& notice);
    BuddyBizLogic& buddyLogic();
    // Rooms (MessengerRooms.cpp).
    void retryRoomInfoLater(const std::string& request);
    void roomInfoAnswered(const std::string& roomId);
    void dropRoomInfoRetries();
    void postMultiChatMemberChanged(const rt::Ref<db::ManagedObject>& room);
    // Offline messages (MessengerOffline.cpp).
    std::string offlineReceiptKey() const;
    void doIMNotifyCmdOperationTipForOfflineMessage(const CImNtfOperationtip& tip);
    bool startOfflineDownload(const std::string& userId, const std::string& token, std::int32_t count, bool preload);
    void requestDone(std::string answer, bool preload);
    void offlineFetchEnded(const std::optional<fnd::Error>& error);
    void requestWentWrong(bool preload, const fnd::Error& error);
    int storeOfflineChat(const fnd::Value& item);
    void cancelOfflineDownloads();

    explicit Messenger(MessengerEnvironment environment);
    void start();
    void stopWorkThread();
    void workThreadFunction();
    void post(const char* name, fnd::Value payload = {});
    void checkMainThread() const;
    void invalidateRetryTimers();
    // Sending helpers (MessengerSend.cpp).
    void sendPicture(const fnd::Bytes& data, const rt::Ref<db::ManagedObject>& session, bool quillo);
    rt::Ref<db::ManagedObject> insertOutgoingFile(bool quillo, const std::string& content,
                                                  const rt::Ref<db::ManagedObject>& session, std::int32_t type,
                                                  std::size_t fileSize, std::int32_t duration,
                                                  const std::string& preview, const std::string& mime);
    fnd::Dictionary uploadParameters(const rt::Ref<db::ManagedObject>& session, bool quillo, const char* type,
                                     const fnd::Bytes& file, const std::string& mime);
    void startUpload(fnd::Dictionary parameters, const rt::Ref<db::ManagedObject>& message);
    void sendImRequest(const db::ManagedObject& message, const SMsgItem& item);
    // The attempts of chat messages (MessengerResend.cpp): marked as they go out, cleared by their outcome.
    void markAttemptSent(const db::ManagedObject& message);
    void attemptSettled(std::int64_t messageId);
    bool hasAttemptInFlight(std::int64_t messageId) const;
    // A Quillo file-information item: completes the pictures waiting for its md5 and records it.
    void applyFileInformation(const SMsgItem& item, const std::string& peerId);
    // A picture announced by md5: completed from recorded file information, else left waiting.
    void matchPictureByMd5(const rt::Ref<db::ManagedObject>& message);
    // Sets the delay to min(60, delay + 5) and replaces the pending timer by one firing after it.
    void scheduleRetry(float& delay, std::shared_ptr<fnd::Timer>& timer, void (Messenger::*action)());

    MessengerEnvironment m_env;
    MessengerStore m_store;
    std::shared_ptr<Link> m_link;
    std::vector<fnd::ObserverHandle> m_observers;

    std::int64_t m_messageIdBase = 0;
    std::unique_ptr<SoundEffect> m_soundEffect;
    std::unique_ptr<SoundEffect> m_pluginMsgSoundEffect;
    bool m_needAutoLogin = false;
    bool m_isPreloadingOfflineMsg = false;
    fnd::UserDefaults* m_upLoadImageDefaults = nullptr;
    rt::Ref<db::ManagedObject> m_currentSession;
    rt::Ref<db::ManagedObject> m_currentQuilloSession;
    std::string m_curSessionId;
    std::string m_curQuilloSessionId;
    std::vector<fnd::Value> m_cacheLastPluginMsgs;  // [notify time, plug-in id, item id], newest first
    bool m_pluginCacheBuilt = false;
    std::mutex m_pluginCacheMutex;
    mutable std::mutex m_openConversationMutex;
    std::map<std::string, RoomInfoRetry> m_roomInfoRetries;  // main thread
    std::vector<std::uint64_t> m_offlineDownloads;  // tokens of the offline queue
    enum class OfflineFetch { Idle, Downloading, Storing };
    OfflineFetch m_offlineFetch = OfflineFetch::Idle;  // main thread
    std::uint32_t m_offlineCountAfterAnswer = 0;       // a tip that came while an answer was stored
    std::optional<fnd::Error> m_offlineFailure;       // main thread
    bool m_workStorePassOpen = false;  // work thread
    std::shared_ptr<fnd::Timer> m_ncTimer;
    float m_resendDelay = 0;
    float m_uploadDelay = 0;
    std::shared_ptr<fnd::Timer> m_resendTimer;
    // Message id -> when its latest attempt went out (main loop clock), until the transport gives its outcome.
    std::map<std::int64_t, fnd::TimeInterval> m_attemptsInFlight;
    std::shared_ptr<fnd::Timer> m_uploadTimer;

    // The work thread.
    fnd::Thread m_workThread;
    std::atomic<std::thread::id> m_workThreadId;  // set by the thread as it starts
    std::mutex m_workMutex;
    std::condition_variable m_workChanged;
    std::deque<std::function<void()>> m_workTasks;
    std::atomic<bool> m_threadShouldExitNow{false};
};

}  // namespace zm::msg
