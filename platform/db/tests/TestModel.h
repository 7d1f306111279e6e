#pragma once
// A small chat model for the store's tests: conversations own their messages, a message owns its place,
// people and conversations know each other both ways, and a pin points at a message without an inverse.

#include "platform/db/Context.h"
#include "platform/db/Model.h"
#include "platform/db/Store.h"
#include "platform/testing/AppTest.h"

#include <memory>
#include <string>

namespace db::testing {

// Version 1 of the model; version 2 adds Message.edited and the entity Tag; version 3 holds messages unique
// by (messageId, senderId) and people by name. `indexed` declares the indexes of a conversation's pages and
// of lookups by message id, as a later build of the same version would.
inline std::shared_ptr<Model> chatModel(int version = 1, bool indexed = false) {
    auto model = std::make_shared<Model>(version);
    model->addEntity("Session")
        .attribute("sessionId", AttributeType::String)
        .attribute("unreadCount", AttributeType::Integer32)
        .attribute("latestTime", AttributeType::Date)
        .toMany("messages", "Message", "session", DeleteRule::Cascade)
        .toMany("members", "Person", "sessions")
        .toOne("pinned", "Message");
    auto& message = model->addEntity("Message")
                        .attribute("messageId", AttributeType::Integer64)
                        .attribute("index", AttributeType::Integer32)
                        .attribute("content", AttributeType::String)
                        .attribute("isOutgoing", AttributeType::Boolean)
                        .attribute("score", AttributeType::Double)
                        .attribute("blob", AttributeType::Binary)
                        .attribute("senderId", AttributeType::String)
                        .toOne("session", "Session", "messages")
                        .toOne("location", "Location", "message", DeleteRule::Cascade);
    if (version >= 2)
        message.attribute("edited", AttributeType::Boolean);
    if (indexed)
        message.index({"session", descending("index")}).index({"messageId"});
    if (version >= 3)
        message.unique({"messageId", "senderId"});
    model->addEntity("Location")
        .attribute("name", AttributeType::String)
        .attribute("latitude", AttributeType::Double)
        .toOne("message", "Message", "location");
    auto& person =
        model->addEntity("Person").attribute("name", AttributeType::String).toMany("sessions", "Session", "members");
    if (version >= 3)
        person.unique({"name"});
    if (version >= 2)
        model->addEntity("Tag").attribute("label", AttributeType::String);
    EXPECT_TRUE(model->finish().ok());
    return model;
}

class StoreTest : public zmtest::AppTest {
protected:
    std::string storePath() const { return temporaryFolder() + "/chat.db"; }

    rt::Ref<Store> openStore(int version = 1, bool indexed = false) {
        auto store = Store::open(storePath(), chatModel(version, indexed));
        EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.error().describe());
        return store.ok() ? *store : nullptr;
    }

    rt::Ref<Context> newContext(const rt::Ref<Store>& store) {
        auto context = Context::create(store);
        EXPECT_TRUE(context.ok());
        return context.ok() ? *context : nullptr;
    }

    static rt::Ref<ManagedObject> insert(Context& context, const char* entity) {
        auto object = context.insertNewObject(entity);
        EXPECT_TRUE(object.ok());
        return object.ok() ? *object : nullptr;
    }

    static std::vector<rt::Ref<ManagedObject>> fetch(Context& context, FetchRequest request) {
        auto objects = context.executeFetchRequest(request);
        EXPECT_TRUE(objects.ok()) << (objects.ok() ? "" : objects.error().describe());
        return objects.ok() ? *objects : std::vector<rt::Ref<ManagedObject>>{};
    }

    static FetchRequest request(const char* entity, const char* format = nullptr,
                                std::vector<fnd::Value> arguments = {}) {
        FetchRequest r;
        r.entityName = entity;
        if (format)
            r.predicate = Predicate::withFormat(format, std::move(arguments));
        return r;
    }
};

}  // namespace db::testing
