#pragma once
// The model of the message store, "Messenger": the Quillo family (QXSession, QXMessage, QXPerson, QXGroup),
// the Quillix family (Session, ZMMessage, Person, Location), the own account (UserInfo) and plug-ins with
// their notices (Plugins, PluginMessages). The entity list here is the contract of "message.db"; a new
// attribute or entity is added with a new version number, and files of older versions are upgraded in place.
// The indexes its lookups need are declared with the entities; a file that lacks one gains it when opened.

#include "platform/db/Model.h"

#include <memory>

namespace zm::msg {

// 1: the first model; 2: messages unique by (messageId, senderId), copies stored before folded into the first.
inline constexpr int kMessengerModelVersion = 2;

// `type` of ZMMessage and QXMessage.
enum MessageType : int {
    kMessageTypeText = 0,
    kMessageTypePicture = 1,
    kMessageTypeVoice = 2,
    kMessageTypeGif = 4,
    kMessageTypeNotice = 5,
    kMessageTypePictureByMd5 = 6,
    kMessageTypeFileInfo = 7,  // wire item kind only; never stored as a message
    kMessageTypeLocation = 8,
};

// `status` of ZMMessage and QXMessage.
enum MessageStatus : int {
    kMessageStatusSending = 0,
    kMessageStatusAccepted = 1,
    kMessageStatusDelivered = 2,  // incoming: received, not read yet
    kMessageStatusRead = 3,
};

// `type` of Session.
enum SessionType : int {
    kSessionTypeSingle = 0,
    kSessionTypeRoom = 1,
    kSessionTypeSystem = 2,
    kSessionTypeQuilloAggregate = 5,
    kSessionTypePlugin = 6,
};

// A fresh, finished model.
std::shared_ptr<const db::Model> makeMessengerModel();

}  // namespace zm::msg
