/*
 * Gives list sorting its comparisons: each method takes two entries, checks their kind, and
 * answers from the first criterion that tells them apart. The methods keep no state and don't call
 * one another; the pointer versions share a cast that accepts one exact class.
 */
#include "messaging/services/ContactSortDescriptors.h"

#include <typeinfo>

namespace zm::msg {

namespace {

// An object of a class derived from T gives null too, where dynamic_cast would accept it; the type
// match is what makes the static_cast valid.
template <class T>
const T* exactly(const rt::Object* object) {
    return object && typeid(*object) == typeid(T) ? static_cast<const T*>(object) : nullptr;
}

int ordered(bool firstBefore) { return firstBefore ? -1 : 1; }

}  // namespace

int ContactSortDescriptor::compareObjectToObject(const rt::Object* first, const rt::Object* second) {
    const auto* a = exactly<User>(first);
    const auto* b = exactly<User>(second);
    if (!a || !b) return 0;
    constexpr std::int64_t kLast = 99999;
    // A missing status counts as 0 and becomes 99999: statuses 0 and 3 compare as 99999 and 3, so
    // 3 goes first.
    const std::int64_t statusA = a->status.value_or(0) == 0 ? kLast : *a->status;
    const std::int64_t statusB = b->status.value_or(0) == 0 ? kLast : *b->status;
    if (statusA != statusB) return ordered(statusA < statusB);
    // Compares bytes, so "Zhang" comes before "an".
    const int order = a->namePinYin.compare(b->namePinYin);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int GroupSortDescriptor::compareObjectToObject(const rt::Object* first, const rt::Object* second) {
    const auto* a = exactly<Group>(first);
    const auto* b = exactly<Group>(second);
    if (!a || !b) return 0;
    const auto special = [](std::int64_t id) { return id == -6 || id == -5 || id == 0; };
    // One special id is enough for ids to decide: 0 precedes -5, and group 7 precedes 0.
    if (special(a->groupId) || special(b->groupId)) return ordered(a->groupId > b->groupId);
    return ordered(a->users.size() > b->users.size());
}

int RecentContactSortDescriptor::compareObjectToObject(const fnd::Value& first, const fnd::Value& second) {
    if (!first.isDictionary() || !second.isDictionary()) return 0;
    const fnd::Value& timeA = first["latestMessageTime"];
    const fnd::Value& timeB = second["latestMessageTime"];
    if (timeA.isNull() || timeB.isNull()) return 1;
    const auto seconds = [](const fnd::Value& time) { return time.isDate() ? time.dateValue() : time.realValue(); };
    const double a = seconds(timeA);
    const double b = seconds(timeB);
    return a > b ? -1 : a < b ? 1 : 0;
}

}  // namespace zm::msg
