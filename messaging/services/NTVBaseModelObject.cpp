/*
 * Moves values between an object's declared properties and dictionaries, archives or text by
 * walking one name-to-key map. Filling, encoding, decoding and describing share that walk, so a
 * subclass extends all four by returning more pairs from attributeMapDictionary. Filling looks
 * values up by answer key, while the archive uses property names, so a changed answer key leaves
 * archives readable.
 */
#include "messaging/services/NTVBaseModelObject.h"

#include "platform/foundation/MainLoop.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <cctype>

namespace zm::msg {

namespace {

// The mapped properties that the object's class declares, with their answer keys.
template <class F>
void forEachMappedProperty(const NTVBaseModelObject& object, F&& visit) {
    // An object without a class visits nothing, and a mapped name that the class does not declare
    // is skipped.
    const rt::Class* cls = object.objectClass();
    if (!cls) return;
    for (const auto& [name, key] : object.attributeMapDictionary())
        if (const auto* property = cls->property(name)) visit(*property, key.stringValue());
}

}  // namespace

std::string NTVBaseModelObject::getSetterSelWithAttibuteName(std::string_view name) {
    std::string selector = "set";
    if (!name.empty()) {
        // The cast keeps bytes above 127 from reaching toupper as negative numbers, which would be
        // undefined behaviour.
        selector += static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
        selector += name.substr(1);
    }
    return selector + ":";
}

void NTVBaseModelObject::setAttributes(const fnd::Dictionary& data) {
    auto& loop = fnd::MainLoop::main();
    forEachMappedProperty(*this, [&](const rt::Property& property, const std::string& key) {
        const fnd::Value value = data[key];
        if (loop.isMainThread()) {
            property.set(*this, value);
        } else {
            // Posted work must not keep the object alive: if it is gone by then, the value is
            // dropped. The property is captured by reference, so the class's declaration must
            // outlive the post.
            std::weak_ptr<rt::Object> weak = weak_from_this();
            loop.post([weak, &property, value] {
                if (auto self = weak.lock()) property.set(*self, value);
            });
        }
    });
}

void NTVBaseModelObject::encodeWithCoder(rt::KeyedArchiver& coder) const {
    forEachMappedProperty(*this, [&](const rt::Property& property, const std::string&) {
        // Null values are left out of the archive.
        if (auto value = property.get(*this); !value.isNull()) coder.encodeValueForKey(value, property.name());
    });
}

void NTVBaseModelObject::initWithCoder(const rt::KeyedUnarchiver& coder) {
    forEachMappedProperty(*this, [&](const rt::Property& property, const std::string&) {
        property.set(*this, coder.decodeValueForKey(property.name()));
    });
}

fnd::Result<fnd::Bytes> NTVBaseModelObject::getArchivedData() const {
    // The object must already be owned by a shared pointer here.
    auto self = std::const_pointer_cast<rt::Object>(shared_from_this());
    return rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(self));
}

std::string NTVBaseModelObject::description() const {
    std::string fields;
    forEachMappedProperty(*this, [&](const rt::Property& property, const std::string&) {
        const fnd::Value value = property.get(*this);
        fields += " [" + property.name() + "=" + (value.isNull() ? std::string("nil") : value.stringValue()) + "] ";
    });
    const std::string custom = customDescription();
    // With a=1, b null and custom text "x", the result is "Class:{ [a=1]  [b=nil] ,x}".
    return className() + ":{" + fields + (custom.empty() ? "" : "," + custom) + "}";
}

}  // namespace zm::msg
