#pragma once
// The picture search's upload, apart from its screen: preparing the picture (scaling, encoding, the
// history thumbnail), the signature, the multipart request and reading the answer.

#include "scanner/picture/ZMCameraSearchItem.h"

#include "platform/foundation/Result.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm {

// The short side a picture is reduced to before it is encoded.
inline constexpr double kSearchShortSide = 600;

// What the preparation starts from: its own copies, so it may run on any thread.
struct PictureToSearch {
    gfx::ImageRef image;
    std::string imageType;                   // "JPG", "PNG", ...: PNG bytes for "png" in any case, else JPEG
    std::optional<std::vector<std::uint8_t>> historyBytes;  // the stored bytes of a picture from the history
    std::string timestamp;                   // sent as "t" and signed
    double screenScale = 1;                  // of the thumbnail
};

struct PreparedPicture {
    gfx::ImageRef picture;                   // what the screen shows from now on
    std::vector<std::uint8_t> bytes;         // what is uploaded
    std::vector<std::uint8_t> thumbnail;     // the history's JPEG thumbnail; empty for a history picture
    std::string signature;                   // "s"
};

// The size a picture of that size is reduced to: its short side 600 when longer, else its own size.
gfx::Size searchSizeFor(gfx::Size picture);
// 100 x 75 for a picture wider than tall, else 75 x 100.
gfx::Size thumbnailSizeFor(gfx::Size picture);

// Scales, encodes, makes the thumbnail and signs; an error when the picture cannot be decoded or
// encoded, or when the signing text is missing. Any thread.
fnd::Result<PreparedPicture> preparePicture(const PictureToSearch& input);

// The MD5 digest as 32 upper-case hexadecimal digits.
std::string md5UpperHex(const std::vector<std::uint8_t>& bytes);
// md5UpperHex of the timestamp's bytes, the picture's bytes and the signing text's bytes; the signing
// text is deciphered for the call only and wiped after. None when it cannot be deciphered.
std::optional<std::string> pictureSignature(const std::string& timestamp, const std::vector<std::uint8_t>& bytes);

// The multipart POST to the picture-search service: "t", "s", "platform" = "zezevo", "appVersion", then
// the file "p" named "test" of type "image/jpg".
net::HttpRequest pictureSearchRequest(const std::string& timestamp, const std::string& signature,
                                      const std::vector<std::uint8_t>& bytes, const std::string& appVersion);

// The answer: the entries of status 0 in order, and whether there was one. Text that is not a JSON
// array gives none.
struct SearchAnswer {
    std::vector<ZMCameraSearchItemRef> items;
    bool haveRightResult = false;
};
SearchAnswer readSearchAnswer(std::string_view text);

}  // namespace zm
