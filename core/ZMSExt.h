#pragma once
// Custom events (ids from 20001; lower ids are dropped) on the current page or a given one. The args
// dictionary becomes the extra-argument text.

#include "core/ZMUserTrack.h"

namespace zm {

class ZMSExt {
public:
    static std::optional<ZMUserTrack::Record> commitEvent(std::int64_t eventId, const std::string& arg1 = {},
                                                          const std::string& arg2 = {}, const std::string& arg3 = {},
                                                          const fnd::Dictionary& args = {});
    static std::optional<ZMUserTrack::Record> commitOnPageEventId(const ZMTrackPage& page, std::int64_t eventId,
                                                                  const std::string& arg1 = {},
                                                                  const std::string& arg2 = {},
                                                                  const std::string& arg3 = {},
                                                                  const fnd::Dictionary& args = {});
    // "key=value" per entry, in the dictionary's order, joined by ",", unescaped.
    static std::string dictionaryToString(const fnd::Dictionary& dictionary);
};

}  // namespace zm
