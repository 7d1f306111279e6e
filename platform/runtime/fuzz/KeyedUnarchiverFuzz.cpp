// Feeds arbitrary bytes to the keyed unarchiver, with a few classes registered so that object records
// reach their factories and coder hooks.
#include "platform/runtime/ClassDescription.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Serves as the innermost object of the fuzzed graph, with a text, an integer and an optional
// member.
class FuzzLeaf : public rt::Object {
public:
    static void describeClass(rt::ClassDescription<FuzzLeaf>& d) {
        d.add("name", &FuzzLeaf::m_name).add("count", &FuzzLeaf::m_count).add("flag", &FuzzLeaf::m_flag);
    }
    std::string m_name;
    std::int64_t m_count = 0;
    std::optional<bool> m_flag;
};

// Holds the leaf both singly and in a vector, beside a free-form value and a string list, so one
// record can nest objects in more than one way.
class FuzzNode : public rt::Object {
public:
    static void describeClass(rt::ClassDescription<FuzzNode>& d) {
        d.add("leaf", &FuzzNode::m_leaf).add("leaves", &FuzzNode::m_leaves).add("extra", &FuzzNode::m_extra)
            .add("words", &FuzzNode::m_words);
    }
    rt::Ref<FuzzLeaf> m_leaf;
    std::vector<rt::Ref<FuzzLeaf>> m_leaves;
    fnd::Value m_extra;
    std::vector<std::string> m_words;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A function-local static is initialised once, so the first input registers both classes and
    // later inputs in the same process skip it.
    static const bool registered = [] {
        rt::registerClass<FuzzLeaf>("FuzzLeaf");
        rt::registerClass<FuzzNode>("FuzzNode");
        return true;
    }();
    (void)registered;
    // The outcome is dropped: refused and readable input both end in 0, so only a crash or a
    // sanitizer report counts.
    auto value = rt::KeyedUnarchiver::unarchiveObjectWithData({data, size});
    (void)value;
    return 0;
}
