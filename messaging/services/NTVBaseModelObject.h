#pragma once
// A model base whose subclasses map their properties to answer keys (attributeMapDictionary): filled from
// an answer dictionary, archived by property name, described as "Class:{ [name=value] ...}". Nothing in
// the client derives from it yet.

#include "platform/foundation/Result.h"
#include "platform/runtime/Object.h"

#include <string>
#include <string_view>

namespace zm::msg {

class NTVBaseModelObject : public rt::Object {
public:
    // Property name -> answer key; none in the base.
    virtual fnd::Dictionary attributeMapDictionary() const { return {}; }

    void initWithDataDic(const fnd::Dictionary& data) { setAttributes(data); }
    // "set" + the name with its first letter in upper case + ":".
    static std::string getSetterSelWithAttibuteName(std::string_view name);
    // Each mapped property the class declares takes the answer's value under its key, on the main thread
    // (at once when called there, else posted to it).
    void setAttributes(const fnd::Dictionary& data);

    void encodeWithCoder(rt::KeyedArchiver& coder) const override;
    void initWithCoder(const rt::KeyedUnarchiver& coder) override;
    fnd::Result<fnd::Bytes> getArchivedData() const;

    virtual std::string customDescription() const { return {}; }
    std::string description() const;
};

}  // namespace zm::msg
