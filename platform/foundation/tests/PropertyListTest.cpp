#include "platform/foundation/PropertyList.h"

namespace {

using fnd::PropertyList;
using fnd::Value;

Value everyKind(double date) {
    Value v;
    v.set("zeta", "text 中文 <&>")
        .set("int", -42)
        .set("big", INT64_MAX)
        .set("small", INT64_MIN)
        .set("real", 0.1)
        .set("yes", true)
        .set("no", false)
        .set("data", Value::data(std::string("\0\x01\xff", 3)))
        .set("emptyData", Value::data(""))
        .set("date", Value::date(date))
        .set("list", Value::array({1, "two", Value::array(), Value::dictionary()}))
        .set("nested", Value::dictionary({{"b", 2}, {"a", Value::dictionary({{"deep", 3.5}})}}));
    return v;
}

TEST(PropertyListTest, RoundTripsEveryKindInBothForms) {
    struct Case {
        PropertyList::Format format;
        double date;  // XML dates are whole seconds; binary keeps microseconds
    };
    for (const Case c : {Case{PropertyList::Format::Xml, 1339372800.0}, Case{PropertyList::Format::Binary, 1339372800.25}}) {
        SCOPED_TRACE(c.format == PropertyList::Format::Xml ? "xml" : "binary");
        const Value original = everyKind(c.date);
        const auto bytes = PropertyList::write(original, c.format);
        ASSERT_TRUE(bytes.ok()) << bytes.error().describe();
        const auto back = PropertyList::parse(*bytes);
        ASSERT_TRUE(back.ok()) << back.error().describe();
        EXPECT_EQ(*back, original) << back->debugDescription();
        EXPECT_EQ(back->dictionaryValue().keys(), original.dictionaryValue().keys());
        EXPECT_TRUE((*back)["int"].isInteger());
        EXPECT_TRUE((*back)["yes"].isBool());
    }
}

TEST(PropertyListTest, FormsAreToldApartOnReading) {
    const auto xml = PropertyList::write(Value::array({1}), PropertyList::Format::Xml);
    const auto binary = PropertyList::write(Value::array({1}), PropertyList::Format::Binary);
    ASSERT_TRUE(xml.ok() && binary.ok());
    EXPECT_TRUE(xml->starts_with("<?xml"));
    EXPECT_TRUE(binary->starts_with("bplist00"));
    EXPECT_EQ(PropertyList::read(*xml), PropertyList::read(*binary));
}

TEST(PropertyListTest, ValuesWithoutPropertyListFormAreRefused) {
    for (const Value& v : {Value(), Value::array({1, Value()}), Value::dictionary({{"a", Value()}}),
                           Value::date(1e12)}) {
        SCOPED_TRACE(v.debugDescription());
        EXPECT_FALSE(PropertyList::isPropertyList(v));
        EXPECT_FALSE(PropertyList::write(v, PropertyList::Format::Binary).ok());
        EXPECT_FALSE(PropertyList::write(v, PropertyList::Format::Xml).ok());
    }
    EXPECT_TRUE(PropertyList::isPropertyList(everyKind(0)));
}

TEST(PropertyListTest, DamagedInputReadsAsNone) {
    const auto binary = PropertyList::write(everyKind(1339372800.0), PropertyList::Format::Binary);
    ASSERT_TRUE(binary.ok());
    for (const std::string& bytes : {std::string(), std::string("not a plist"), binary->substr(0, binary->size() / 2),
                                     std::string("bplist00"),
                                     std::string("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
        EXPECT_FALSE(PropertyList::parse(bytes).ok()) << bytes.size();
        EXPECT_TRUE(PropertyList::read(bytes).isNull());
    }
    // A corrupted offset table must not crash the reader, whatever it then answers.
    for (std::size_t back = 1; back <= 32 && back <= binary->size(); ++back) {
        std::string flipped = *binary;
        flipped[flipped.size() - back] ^= 0x5a;
        (void)PropertyList::parse(flipped);
    }
}

// {"a?": "v"} in the binary form, with the key's second byte given.
std::string binaryWithKeyByte(char second) {
    std::string bytes = "bplist00";
    bytes += std::string("\xD1\x01\x02", 3);           // object 0: dictionary of one pair
    bytes += std::string("\x52" "a", 2) + second;       // object 1: two-byte ASCII key
    bytes += std::string("\x51" "v", 2);                // object 2: one-byte ASCII value
    bytes += std::string("\x08\x0B\x0E", 3);           // offset table
    bytes += std::string(6, '\0') + "\x01\x01";         // offset and reference widths
    bytes += std::string(7, '\0') + "\x03" + std::string(8, '\0') + std::string(7, '\0') + "\x10";
    return bytes;
}

TEST(PropertyListTest, KeyHoldingNulIsRefusedInsteadOfAborting) {
    EXPECT_EQ(PropertyList::read(binaryWithKeyByte('b')), Value::dictionary({{"ab", "v"}}));
    const auto result = PropertyList::parse(binaryWithKeyByte('\0'));
    EXPECT_FALSE(result.ok());
}

// A binary property list of `count` one-item arrays (each array's item being the next object, or the
// integer 1 at the end when `branches` is 1), written with three-byte offsets and references. With two
// branches every array refers twice to the next one, so the items double at each level.
std::string nestedBinary(std::uint32_t count, int branches) {
    auto be3 = [](std::string& out, std::uint32_t v) {
        out += static_cast<char>(v >> 16);
        out += static_cast<char>(v >> 8);
        out += static_cast<char>(v);
    };
    std::string bytes = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < count; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes += static_cast<char>(0xA0 | branches);
        for (int b = 0; b < branches; ++b)
            be3(bytes, i + 1);
    }
    offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
    bytes += std::string("\x10\x01", 2);  // the integer 1
    const std::uint32_t table = static_cast<std::uint32_t>(bytes.size());
    for (std::uint32_t offset : offsets)
        be3(bytes, offset);
    bytes += std::string(6, '\0') + "\x03\x03";
    auto be8 = [&](std::uint64_t v) {
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes += static_cast<char>(v >> shift);
    };
    be8(count + 1);
    be8(0);
    be8(table);
    return bytes;
}

TEST(PropertyListTest, NestingAndSizeAreCheckedBeforeTheLibraryReads) {
    // Within the limits both forms read.
    const auto shallow = PropertyList::parse(nestedBinary(PropertyList::kMaxDepth, 1));
    ASSERT_TRUE(shallow.ok()) << shallow.error().describe();
    std::string xml = "<?xml version=\"1.0\"?><!-- <array> --><plist version=\"1.0\">";
    for (int i = 0; i < PropertyList::kMaxDepth; ++i)
        xml += "<array>";
    xml += "<true/>";
    for (int i = 0; i < PropertyList::kMaxDepth; ++i)
        xml += "</array>";
    xml += "</plist>";
    ASSERT_TRUE(PropertyList::parse(xml).ok());

    // 100,000 levels (about 700 KB), which overflowed the stack inside the library; the same in XML; and
    // 40 levels whose shared references would expand to 2^40 items.
    std::string deepXml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i)
        deepXml += "<array>";
    for (const std::string& bytes : {nestedBinary(100000, 1), nestedBinary(PropertyList::kMaxDepth + 1, 1),
                                     nestedBinary(40, 2), deepXml}) {
        const auto refused = PropertyList::parse(bytes);
        ASSERT_FALSE(refused.ok()) << bytes.size();
        EXPECT_EQ(refused.error().code, 2) << bytes.size();
    }
}

}  // namespace
