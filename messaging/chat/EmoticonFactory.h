#pragma once
// The emoticon catalogue. Two property lists of the messaging bundle describe the static emoticons
// ("Quillo.bundle/EmoticonInfo.plist", kind 0) and the animated ones ("Quillo.bundle/GifEmoticonInfo.plist",
// kind 1): file name -> [comment, code]. Each kind's entries, codes and pictures are loaded once and kept;
// the matcher finds static codes ("/:" and more) in a message text through a tree of their UTF-16 units.
// Kinds 2 and 3 have no catalogue (nothing answers for them); any other kind is the static one.
// Safe to call from any thread.

#include "messaging/chat/GifImage.h"
#include "platform/graphics/Image.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

struct Emoticon {
    std::string emoticon;  // the code
    std::string fileName;
    std::string comments;  // a short description for people
    bool operator==(const Emoticon&) const = default;
};

// A catalogue picture: the static picture (kind 0) or the decoded animation (kind 1).
struct EmoticonPicture {
    gfx::ImageRef image;
    std::shared_ptr<GifImage> animation;
};

class EmoticonFactory {
public:
    enum Kind { Static = 0, Animated = 1 };

    // The kept catalogues, made on first use; none for kinds 2 and 3.
    // Entries in ascending order of file name.
    static std::shared_ptr<const std::vector<Emoticon>> shareEmoticonsInfoWithType(int type);
    // Codes, longest first.
    static std::shared_ptr<const std::vector<std::string>> shareEmoticonsSymbolsWithType(int type);
    // File name -> picture; static entries whose picture cannot be had are left out.
    static std::shared_ptr<const std::map<std::string, EmoticonPicture>> shareEmoticonImagesWithType(int type);

    // What the sharing operations keep, built afresh.
    static std::vector<Emoticon> initEmoticonsInfoWithType(int type);
    static std::vector<std::string> initEmoticonsSymbolsWithType(int type);
    static std::map<std::string, EmoticonPicture> initEmoticonImagesWithType(int type);

    // The first entry in catalogue order with that code.
    static std::optional<Emoticon> getEmoticonInfoByEmoticon(const std::string& code, int type);
    // The static picture of a file name (kind 0 only).
    static gfx::ImageRef getEmoticonImage(const std::string& fileName, int type);
    static std::shared_ptr<GifImage> getAnimateEmoticonImage(const std::string& fileName);

    // Finds the static codes of the text: result[decimal UTF-16 offset of the "/"] = code, for
    // non-overlapping matches. The walk takes the longest path the text follows and never steps back.
    static void matchEmotions(const std::string& text, std::map<std::string, std::string>& result);

    // Forgets everything kept, so the next use reads the bundle again (a changed bundle, tests).
    static void reloadCatalogues();
};

}  // namespace zm::msg
