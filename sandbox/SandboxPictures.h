#pragma once
// The pictures the sandbox's answers name, drawn when asked: every item, shop, banner, icon, butterfly and
// activity gets a picture of its own (a colour and a pattern that follow from its kind and id, with its label
// written across), at the size the address asks for. The client appends its size suffix to a picture's address
// ("..._310x310.jpg", "..._80x80.jpg"); without one, a picture has its kind's size. The answer is a PNG whatever
// the suffix says, as the client reads pictures by their bytes.
//
//     PictureAsk ask{PictureKind::Item, 2002, "紫砂 2002"};
//     ask.size = pictureSizeOfSuffix("_160x160.jpg", {310, 310});
//     servePicture(response, ask);

#include "platform/foundation/Result.h"

#include <cstdint>
#include <string>
#include <utility>

namespace httplib {
struct Response;
}

namespace zm::sandbox {

class Catalogue;
struct CatalogueItem;
struct CatalogueShop;

enum class PictureKind { Item, Shop, Banner, Icon, Butterfly, Activity };

struct PictureSize {
    int width = 0;
    int height = 0;
};

struct PictureAsk {
    PictureKind kind = PictureKind::Item;
    std::int64_t id = 0;
    std::string label;   // written across the picture when it is large enough; may be empty
    PictureSize size{};  // 0 x 0: the kind's own size
};

// Pictures are drawn no larger than this either way, and no smaller than kMinPictureSide.
inline constexpr int kMaxPictureSide = 1024;
inline constexpr int kMinPictureSide = 4;

// The size a "_<w>x<h>.<ext>" suffix names (or "<w>x<h>" alone); `fallback` for anything else.
PictureSize pictureSizeOfSuffix(const std::string& suffix, PictureSize fallback);

// The PNG bytes of the picture; the same ask always draws the same bytes.
fnd::Result<std::string> drawPicture(const PictureAsk& ask);

// The picture of a catalogue item (labelled with its category's first word and its id) and of a shop (its
// title's last word), at the size of the address's suffix (may be empty).
PictureAsk itemPictureAsk(const Catalogue& catalogue, const CatalogueItem& item, const std::string& suffix);
PictureAsk shopPictureAsk(const CatalogueShop& shop, const std::string& suffix);

// Answers the picture (image/png), or 500 when it cannot be drawn.
void servePicture(httplib::Response& response, const PictureAsk& ask);

}  // namespace zm::sandbox
