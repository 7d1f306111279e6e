/*
 * Builds the entity model of the message database and hands it out read-only. Entities are added
 * one after another with their attributes, relations and indexes, and they name one another by
 * string, even ones that are added further down. Small helpers add runs of text and yes/no
 * attributes and lay down the message shape that both conversation families share. finish() closes
 * the model, and a model it refuses comes back as null. The store's fetches and setValue calls use
 * these names as plain strings, so a renamed attribute has to be renamed there too.
 */
#include "messaging/core/store/MessengerModel.h"

namespace zm::msg {

namespace {

using db::AttributeType;
using db::DeleteRule;
using db::EntityDescription;

// Returns the entity it was given, so that index() can be chained to the call.
EntityDescription& strings(EntityDescription& entity, std::initializer_list<const char*> names) {
    for (const char* name : names)
        entity.attribute(name, AttributeType::String);
    return entity;
}

// Returns the entity as strings() does; addMessageEntity chains unique() and index() to it.
EntityDescription& booleans(EntityDescription& entity, std::initializer_list<const char*> names) {
    for (const char* name : names)
        entity.attribute(name, AttributeType::Boolean);
    return entity;
}

// What ZMMessage and QXMessage share; `session` points at the family's conversation entity.
EntityDescription& addMessageEntity(db::Model& model, const char* name, const char* sessionEntity) {
    // The relation "session" and the conversation's to-many "messages" name each other, so the
    // entity passed as sessionEntity must declare "messages" with "session" as its other end, as
    // Session and QXSession do.
    auto& message = model.addEntity(name)
                        .attribute("messageId", AttributeType::Integer64)
                        .attribute("index", AttributeType::Integer32)
                        .attribute("type", AttributeType::Integer32)
                        .attribute("status", AttributeType::Integer32)
                        .attribute("time", AttributeType::Date)
                        .attribute("audioPlayStatus", AttributeType::Integer32)
                        .attribute("fileSize", AttributeType::Integer32)
                        .attribute("duration", AttributeType::Integer32)
                        .toOne("session", sessionEntity, "messages");
    // senderId and receiverId are named again by the unique pair and an index below. By that pair,
    // id 7 from sender a and id 7 from sender b are two rows, while a second 7 from a adds none.
    strings(message, {"senderId", "receiverId", "content", "sectionName", "imagePreviewURL", "mimeType"});
    // A message is stored once: (messageId, senderId) is unique, and a second insert of a stored message is
    // ignored by the store (the index serves the lookup by id and sender too). The lookups of an
    // acknowledged or read message by id; the next index; a conversation's pages; a chat screen's list. The pages and the highest index are read newest first: descending, their entries
    // come in the order of the queries' row-key tie-break, so neither is sorted. The list is read oldest first
    // from an offset: read backwards, the descending index gives equal indexes in the wrong order, and a sort
    // of that right part reads every row before the offset in full; its own ascending index skips them.
    return booleans(message, {"unread", "isOutgoing"})
        .unique({"messageId", "senderId"})
        .index({"messageId", "receiverId"})
        .index({db::descending("index")})
        .index({"session", db::descending("index")})
        .index({"session", "index"});
}

}  // namespace

// Each call builds a new model. The context manager keeps the one it gets until its reset, and
// calls again at the next access if it got null.
std::shared_ptr<const db::Model> makeMessengerModel() {
    // Can be changed only in here: the return type makes it a pointer to const, so callers cannot
    // add entities after finish().
    auto model = std::make_shared<db::Model>(kMessengerModelVersion);

    // Deleting a session deletes its messages, and each message takes its location along: a
    // session with three messages, one of them with a location, is five rows gone. The members are
    // declared without Cascade. Both ends of that relation are to-many, so a Person can belong to
    // several sessions. latestMessage names no other end, so nothing on the message leads back
    // through it.
    auto& session = model->addEntity("Session")
                        .attribute("type", AttributeType::Integer32)
                        .attribute("unreadCount", AttributeType::Integer32)
                        .attribute("createTime", AttributeType::Date)
                        .attribute("latestTime", AttributeType::Date)
                        .attribute("latestMessageTimeFlag", AttributeType::Integer64)
                        .attribute("latestMemberInfoTimeFlag", AttributeType::Integer64)
                        .toOne("latestMessage", "ZMMessage")
                        .toMany("members", "Person", "sessions")
                        .toMany("messages", "ZMMessage", "session", DeleteRule::Cascade);
    // The index serves getSessionById. It is a plain index, unlike the messages' unique pair, so
    // the model itself does not refuse a second row with the same sessionId.
    strings(session, {"sessionId", "sessionName", "draft", "sectionName"}).index({"sessionId"});

    // Has no type and no sessionName, unlike Session. The other end of members is to-one here, so
    // a QXPerson belongs to one QXSession at a time.
    auto& quilloSession = model->addEntity("QXSession")
                              .attribute("unreadCount", AttributeType::Integer32)
                              .attribute("createTime", AttributeType::Date)
                              .attribute("latestTime", AttributeType::Date)
                              .toOne("latestMessage", "QXMessage")
                              .toMany("members", "QXPerson", "session")
                              .toMany("messages", "QXMessage", "session", DeleteRule::Cascade);
    // Indexed for getQuilloSessionById, which looks up by this attribute alone.
    strings(quilloSession, {"sessionId", "draft", "sectionName"}).index({"sessionId"});

    // Only this family has the tts attributes and a location, so code that serves both entities
    // must not set them on a QXMessage.
    addMessageEntity(*model, "ZMMessage", "Session")
        .attribute("ttsFilePath", AttributeType::String)
        .attribute("ttsPlayStatus", AttributeType::Integer32)
        .toOne("location", "Location", "message", DeleteRule::Cascade);
    addMessageEntity(*model, "QXMessage", "QXSession");

    // Only the message's end of this relation asks for Cascade: the location goes with its
    // message.
    model->addEntity("Location")
        .attribute("longitude", AttributeType::Double)
        .attribute("latitude", AttributeType::Double)
        .attribute("name", AttributeType::String)
        .toOne("message", "ZMMessage", "location");

    auto& person = model->addEntity("Person")
                       .attribute("type", AttributeType::Integer32)
                       .attribute("qx_friend", AttributeType::Integer32)
                       .toMany("sessions", "Session", "members");
    strings(person, {"user_id", "name", "comments", "avatar", "full", "sectionName", "md5_phone", "phone_num",
                     "reason", "gender", "province", "region", "college", "company", "email", "hobby", "marriage",
                     "self_desc", "shortname"});
    booleans(person, {"isFriend", "isBlacklist", "isContacts", "profileHasUpdated"});

    // group and session are both to-one, so giving a person another group replaces the old link
    // instead of adding a second one.
    auto& quilloPerson = model->addEntity("QXPerson")
                             .attribute("group_id", AttributeType::Integer32)
                             .attribute("buyer_rank", AttributeType::Integer32)
                             .attribute("seller_rank", AttributeType::Integer32)
                             .toOne("group", "QXGroup", "members")
                             .toOne("session", "QXSession", "members");
    strings(quilloPerson, {"zm_id", "zm_nick", "avatar", "full_name", "sectionName", "region", "shop_name", "shop_url",
                           "short_name", "show_nick", "buyer_rank_pic", "seller_rank_pic"});
    booleans(quilloPerson, {"isFriend", "profileHasUpdated"});

    // parent is a plain number and not a relation, so the model neither checks that such a row
    // exists nor follows it on a delete.
    auto& group = model->addEntity("QXGroup")
                      .attribute("gid", AttributeType::Integer64)
                      .attribute("parent", AttributeType::Integer64)
                      .toMany("members", "QXPerson", "group");
    strings(group, {"name", "sectionName"});

    // Has no relation to another entity, so deleting conversations or persons leaves it alone. The
    // two sync flags differ in width: a value that fits latestSyncQXFriendsFlag (64 bits) may not
    // fit latestSyncFriendsFlag (32 bits).
    auto& user = model->addEntity("UserInfo")
                     .attribute("latestSyncFriendsFlag", AttributeType::Integer32)
                     .attribute("latestSyncQXFriendsFlag", AttributeType::Integer64)
                     .attribute("qx_group_stamp", AttributeType::Integer32);
    strings(user, {"user_id", "loginId", "name", "avatar", "avatarQX", "zmnick", "loginServer", "college", "comments",
                   "company", "email", "full", "gender", "hobby", "marriage", "md5_phone", "phone_num", "province",
                   "region", "self_desc", "shortname", "settingValues"});
    booleans(user, {"apns_status", "apns_status_alert", "apns_status_sound", "messageSound", "messageVibration",
                    "useTTS", "enable_addrbook", "verify_flag"});

    // Deleting a plug-in deletes its notices through msgs. uninstall_pending is an Integer64,
    // unlike installed and is_new, which are Boolean.
    auto& plugin = model->addEntity("Plugins")
                       .attribute("pid", AttributeType::Integer64)
                       .attribute("gmtModified", AttributeType::Integer64)
                       .attribute("grade", AttributeType::Integer32)
                       .attribute("uninstall_pending", AttributeType::Integer64)
                       .toMany("msgs", "PluginMessages", "plugin_id", DeleteRule::Cascade)
                       .toOne("latestMessage", "PluginMessages");
    strings(plugin, {"name", "desc", "logo_url", "big_logo_url"});
    booleans(plugin, {"installed", "is_new"});

    // plugin_id is a relation to the Plugins row, not a number: it is set to the plug-in's object.
    // The number is pid, on Plugins.
    auto& notice = model->addEntity("PluginMessages")
                       .attribute("notify_type", AttributeType::Integer64)
                       .attribute("notify_time", AttributeType::Date)
                       .attribute("recvTime", AttributeType::Date)
                       .attribute("expireTime", AttributeType::Date)
                       .attribute("unreadCount", AttributeType::Integer32)
                       .toOne("plugin_id", "Plugins", "msgs");
    strings(notice, {"item_id", "title", "content", "logo_url", "detail_url"});

    // The reason for a refusal is not passed on; the caller sees only null, and openStore then
    // logs it and opens no store.
    if (auto finished = model->finish(); !finished)
        return nullptr;
    return model;
}

}  // namespace zm::msg
