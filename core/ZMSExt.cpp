/*
 * Both commit methods return none for an id below kEventCustomFirst before touching the tracker;
 * otherwise they hand over the event with its arguments flattened to text.
 */
#include "core/ZMSExt.h"

#include "platform/foundation/StringUtils.h"

namespace zm {

std::optional<ZMUserTrack::Record> ZMSExt::commitEvent(std::int64_t eventId, const std::string& arg1,
                                                       const std::string& arg2, const std::string& arg3,
                                                       const fnd::Dictionary& args) {
    if (eventId < ZMUserTrack::kEventCustomFirst)
        return std::nullopt;
    return ZMUserTrack::addTraceRecordEventIdArg1Arg2Arg3Args(ZMUserTrack::currentPage(), eventId, arg1, arg2, arg3,
                                                              dictionaryToString(args));
}

std::optional<ZMUserTrack::Record> ZMSExt::commitOnPageEventId(const ZMTrackPage& page, std::int64_t eventId,
                                                               const std::string& arg1, const std::string& arg2,
                                                               const std::string& arg3, const fnd::Dictionary& args) {
    if (eventId < ZMUserTrack::kEventCustomFirst)
        return std::nullopt;
    // This overload takes the argument text as given, so the page's own title and data are not
    // added to it.
    return ZMUserTrack::trackPageEventIdArg1Arg2Arg3Args(page, eventId, arg1, arg2, arg3, dictionaryToString(args));
}

// {a: 1, b: x} gives "a=1,b=x". The tracker masks secrets by the key left of "=", so a "token"
// entry is recorded as "token=***".
std::string ZMSExt::dictionaryToString(const fnd::Dictionary& dictionary) {
    std::vector<std::string> items;
    for (const auto& [key, value] : dictionary)
        items.push_back(key + "=" + value.stringValue());
    return fnd::componentsJoinedByString(items, ",");
}

}  // namespace zm
