/*
 * Loads the two emoticon catalogues from property lists, derives codes and pictures from them, and
 * finds static codes in message text. Each share method returns a kept result, building it through
 * the matching init method on first use; codes and pictures are both derived from the shared
 * entries. One mutex guards everything kept, and it is not recursive, so nothing that calls a
 * share method may hold it. Matching walks a tree built once from the static codes.
 */
#include "messaging/chat/EmoticonFactory.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Value.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace zm::msg {

namespace {

constexpr std::array<const char*, 2> kCatalogueFiles = {"EmoticonInfo.plist", "GifEmoticonInfo.plist"};
// Property lists of the catalogue are small.
constexpr std::uint64_t kMaxCatalogueBytes = 1024 * 1024;

// A node of the code tree: one UTF-16 unit, the code ending here (if any), children sorted by unit.
struct CodeNode {
    char16_t unit = 0;
    std::optional<std::string> code;
    std::vector<std::unique_ptr<CodeNode>> children;

    // Binary search, which relies on the children staying sorted by unit.
    CodeNode* child(char16_t wanted) const {
        auto found = std::lower_bound(children.begin(), children.end(), wanted,
                                      [](const std::unique_ptr<CodeNode>& node, char16_t u) { return node->unit < u; });
        return found != children.end() && (*found)->unit == wanted ? found->get() : nullptr;
    }
    // Call this only after child() found nothing, or a unit would get two nodes. The returned
    // pointer stays good when the vector grows, since the nodes themselves are held by unique_ptr
    // and do not move.
    CodeNode* addChild(char16_t unit) {
        auto at = std::upper_bound(children.begin(), children.end(), unit,
                                   [](char16_t u, const std::unique_ptr<CodeNode>& node) { return u < node->unit; });
        auto node = std::make_unique<CodeNode>();
        node->unit = unit;
        return children.insert(at, std::move(node))->get();
    }
};

// Each part is null until built and is never changed afterwards, so callers can read their shared
// copy without the lock.
struct Catalogue {
    std::shared_ptr<const std::vector<Emoticon>> entries;
    std::shared_ptr<const std::vector<std::string>> codes;
    std::shared_ptr<const std::map<std::string, EmoticonPicture>> pictures;
};

struct Catalogues {
    std::mutex mutex;
    std::array<Catalogue, 2> kinds;
    std::unique_ptr<CodeNode> codeTree;
};

Catalogues& catalogues() {
    static Catalogues all;
    return all;
}

// 0 or 1; none for the kinds without a catalogue.
std::optional<std::size_t> kindIndex(int type) {
    if (type == 2 || type == 3)
        return std::nullopt;
    // Any other number, such as 7 or -1, falls back to index 0, the static catalogue.
    return type == EmoticonFactory::Animated ? 1 : 0;
}

// An unreadable file, a failed parse and a list that is not a dictionary all give the same empty
// value.
fnd::Value readCatalogue(std::size_t kind) {
    const std::string path = fnd::Paths::join(fnd::Paths::join(fnd::Paths::bundleFolder(), kMessagingBundleFolder),
                                              kCatalogueFiles[kind]);
    auto bytes = fnd::readFile(path, kMaxCatalogueBytes);
    if (!bytes.ok())
        return {};
    auto list = fnd::PropertyList::parse(bytes.value());
    return list.ok() && list.value().isDictionary() ? list.value() : fnd::Value();
}

// Answers the kind's catalogue, making the part asked for on first use. Under the catalogues' lock.
Catalogue& catalogueLocked(std::size_t kind) {
    Catalogue& catalogue = catalogues().kinds[kind];
    const int type = static_cast<int>(kind);
    // A failed read is kept too, as an empty list, so it is not tried again until
    // reloadCatalogues. initEmoticonsInfoWithType runs under the lock here and so must never take
    // it.
    if (!catalogue.entries)
        catalogue.entries = std::make_shared<const std::vector<Emoticon>>(EmoticonFactory::initEmoticonsInfoWithType(type));
    return catalogue;
}

// Leaves out the first two units, the "/:" the matcher checks itself. The codes "/:ab" and "/:ac"
// share one node for a, with children b and c. A code with nothing past those two units is
// dropped, so the root never carries a code.
std::unique_ptr<CodeNode> buildCodeTree(const std::vector<std::string>& codes) {
    auto root = std::make_unique<CodeNode>();
    for (const std::string& code : codes) {
        const std::u16string units = fnd::toUtf16(code);
        if (units.size() <= 2)
            continue;
        CodeNode* node = root.get();
        for (std::size_t i = 2; i < units.size(); ++i) {
            CodeNode* next = node->child(units[i]);
            node = next ? next : node->addChild(units[i]);
        }
        node->code = code;
    }
    return root;
}

}  // namespace

std::vector<Emoticon> EmoticonFactory::initEmoticonsInfoWithType(int type) {
    const auto kind = kindIndex(type);
    if (!kind)
        return {};
    const fnd::Value list = readCatalogue(*kind);
    const fnd::Dictionary* entries = list.getDictionary();
    if (!entries)
        return {};
    std::vector<std::string> names = entries->keys();
    // Sorted so that the catalogue order is fixed, which decides the entry found when two share a
    // code.
    std::sort(names.begin(), names.end());
    std::vector<Emoticon> result;
    for (const std::string& name : names) {
        const fnd::Value& value = list[name];
        // The list holds the comment at 0 and the code at 1, the reverse of the struct's order.
        Emoticon emoticon{value.at(1).stringValue(), name, value.at(0).stringValue()};
        // An animated code listed as "/:a+b" is kept as "/:a&b", so lookups must use the form with
        // "&".
        if (*kind == 1)
            std::replace(emoticon.emoticon.begin(), emoticon.emoticon.end(), '+', '&');
        result.push_back(std::move(emoticon));
    }
    return result;
}

std::vector<std::string> EmoticonFactory::initEmoticonsSymbolsWithType(int type) {
    auto entries = shareEmoticonsInfoWithType(type);
    if (!entries)
        return {};
    std::vector<std::string> codes;
    for (const Emoticon& emoticon : *entries)
        codes.push_back(emoticon.emoticon);
    // Length is counted in UTF-16 units, and the stable sort leaves codes of equal length in file
    // name order.
    std::stable_sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
        return fnd::utf16Length(a) > fnd::utf16Length(b);
    });
    return codes;
}

std::map<std::string, EmoticonPicture> EmoticonFactory::initEmoticonImagesWithType(int type) {
    const auto kind = kindIndex(type);
    auto entries = shareEmoticonsInfoWithType(type);
    if (!kind || !entries)
        return {};
    std::map<std::string, EmoticonPicture> pictures;
    for (const Emoticon& emoticon : *entries) {
        if (*kind == 0) {
            const std::string url = std::string("bundle://") + kMessagingBundleFolder + "/" + emoticon.fileName + "@2x.png";
            // The map entry is created only once the picture is there, so a missing one leaves no
            // empty entry behind.
            if (auto image = ui::URLCache::shared()->imageForURL(url))
                pictures[emoticon.fileName].image = std::move(image);
        } else {
            auto animation = std::make_shared<GifImage>();
            animation->setName(emoticon.fileName + "@2x");
            pictures[emoticon.fileName].animation = std::move(animation);
        }
    }
    return pictures;
}

std::shared_ptr<const std::vector<Emoticon>> EmoticonFactory::shareEmoticonsInfoWithType(int type) {
    const auto kind = kindIndex(type);
    if (!kind)
        return nullptr;
    std::lock_guard lock(catalogues().mutex);
    return catalogueLocked(*kind).entries;
}

std::shared_ptr<const std::vector<std::string>> EmoticonFactory::shareEmoticonsSymbolsWithType(int type) {
    const auto kind = kindIndex(type);
    if (!kind)
        return nullptr;
    {
        std::lock_guard lock(catalogues().mutex);
        if (auto codes = catalogues().kinds[*kind].codes)
            return codes;
    }
    // Built with the lock released, because the init method takes it through
    // shareEmoticonsInfoWithType and would deadlock otherwise.
    auto codes = std::make_shared<const std::vector<std::string>>(initEmoticonsSymbolsWithType(type));
    std::lock_guard lock(catalogues().mutex);
    auto& kept = catalogues().kinds[*kind].codes;
    if (!kept)
        kept = std::move(codes);
    return kept;
}

std::shared_ptr<const std::map<std::string, EmoticonPicture>> EmoticonFactory::shareEmoticonImagesWithType(int type) {
    const auto kind = kindIndex(type);
    if (!kind)
        return nullptr;
    {
        std::lock_guard lock(catalogues().mutex);
        if (auto pictures = catalogues().kinds[*kind].pictures)
            return pictures;
    }
    // Pictures are decoded outside the lock; the first to finish is kept.
    auto pictures = std::make_shared<const std::map<std::string, EmoticonPicture>>(initEmoticonImagesWithType(type));
    std::lock_guard lock(catalogues().mutex);
    auto& kept = catalogues().kinds[*kind].pictures;
    // Another thread may have stored its map meanwhile; this one is then dropped, so both callers
    // share the same pictures.
    if (!kept)
        kept = std::move(pictures);
    return kept;
}

std::optional<Emoticon> EmoticonFactory::getEmoticonInfoByEmoticon(const std::string& code, int type) {
    auto entries = shareEmoticonsInfoWithType(type);
    if (!entries)
        return std::nullopt;
    for (const Emoticon& emoticon : *entries)
        if (emoticon.emoticon == code)
            return emoticon;
    return std::nullopt;
}

gfx::ImageRef EmoticonFactory::getEmoticonImage(const std::string& fileName, int type) {
    // Also turns away kinds 2 and 3, for which the shared map below would be null.
    if (kindIndex(type) != std::optional<std::size_t>(0))
        return nullptr;
    auto pictures = shareEmoticonImagesWithType(type);
    auto found = pictures->find(fileName);
    return found != pictures->end() ? found->second.image : nullptr;
}

std::shared_ptr<GifImage> EmoticonFactory::getAnimateEmoticonImage(const std::string& fileName) {
    auto pictures = shareEmoticonImagesWithType(Animated);
    auto found = pictures->find(fileName);
    return found != pictures->end() ? found->second.animation : nullptr;
}

void EmoticonFactory::matchEmotions(const std::string& text, std::map<std::string, std::string>& result) {
    // Fetched before locking, since the share method takes the same mutex.
    auto codes = shareEmoticonsSymbolsWithType(Static);
    std::lock_guard lock(catalogues().mutex);
    auto& tree = catalogues().codeTree;
    if (!tree)
        tree = buildCodeTree(*codes);
    const std::u16string units = fnd::toUtf16(text);
    const std::size_t length = units.size();
    std::size_t i = 0;
    // A match needs at least three units: "/:" and one more.
    while (i + 3 <= length) {
        if (units[i] != u'/' || units[i + 1] != u':' || units[i + 2] == 0) {
            ++i;
            continue;
        }
        const CodeNode* node = tree.get();
        std::size_t followed = 0;
        while (i + 2 + followed < length) {
            const CodeNode* next = node->child(units[i + 2 + followed]);
            if (!next)
                break;
            node = next;
            ++followed;
        }
        // With codes "/:a" and "/:abc", the text "/:abd" stops on the node for b, which has no
        // code, so nothing is recorded and the scan moves on one unit.
        if (followed >= 1 && node->code) {
            // For the code "/:ab" in "x/:abc", i is 1 and followed is 2, so key "1" is set and the
            // scan resumes at 5. Keys are strings, so the map orders "10" before "2". Entries
            // already in the result are not cleared.
            result[std::to_string(i)] = *node->code;
            i += 2 + followed;
        } else {
            ++i;
        }
    }
}

// The tree goes together with the codes it was built from. Callers still holding a shared list or
// map keep the old one intact.
void EmoticonFactory::reloadCatalogues() {
    std::lock_guard lock(catalogues().mutex);
    catalogues().kinds = {};
    catalogues().codeTree.reset();
}

}  // namespace zm::msg
