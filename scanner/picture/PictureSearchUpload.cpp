/*
 * Turns a picture into a signed upload and the service's answer into search items. preparePicture
 * runs the first half: it reduces and encodes a new picture, or takes a history picture's stored
 * bytes, and then has pictureSignature sign the result. The caller passes the same timestamp,
 * signature and bytes to pictureSearchRequest and gives the reply's text to readSearchAnswer. The
 * functions share no mutable state of their own; the signing text comes from the settings at each
 * signature.
 */
#include "scanner/picture/PictureSearchUpload.h"

#include "scanner/picture/CameraSearchCategories.h"
#include "scanner/picture/PictureSearchSettings.h"

#include "core/AESCrypto.h"
#include "platform/foundation/Json.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"
#include "platform/security/Wipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zm {

namespace {

constexpr const char* kUploadErrorDomain = "zm.pictureSearch";

bool isPngType(const std::string& type) {
    std::string lower = type;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "png";
}

}  // namespace

// A 1200 x 800 picture has the short side 800 and becomes 900 x 600; an 800 x 1200 one becomes 600
// x 900.
gfx::Size searchSizeFor(gfx::Size picture) {
    const double w = picture.width, h = picture.height;
    const double shortSide = w > h ? h : w;
    // The short side is compared without its fraction, so 600.9 still counts as 600 and the
    // picture is left alone. Empty sizes are returned before the divisions below.
    if (std::trunc(shortSide) <= kSearchShortSide || w <= 0 || h <= 0)
        return picture;
    return w > h ? gfx::Size{w / h * kSearchShortSide, kSearchShortSide} : gfx::Size{kSearchShortSide, h / w * kSearchShortSide};
}

gfx::Size thumbnailSizeFor(gfx::Size picture) {
    return picture.width > picture.height ? gfx::Size{100, 75} : gfx::Size{75, 100};
}

fnd::Result<PreparedPicture> preparePicture(const PictureToSearch& input) {
    PreparedPicture prepared;
    // A history picture is uploaded byte for byte as stored; it is decoded only for display and to
    // prove that it can be read. Its thumbnail stays empty.
    if (input.historyBytes) {
        auto decoded = gfx::Image::decode(*input.historyBytes);
        if (!decoded)
            return decoded.error();
        prepared.picture = *decoded;
        prepared.bytes = *input.historyBytes;
    } else {
        if (!input.image)
            return fnd::makeError(kUploadErrorDomain, 1, "no picture to search");
        prepared.picture = input.image;
        const gfx::Size size = input.image->size();
        const gfx::Size reduced = searchSizeFor(size);
        // Skips the redraw when nothing changes. The default scale of 1 makes points equal pixels,
        // so 900 x 600 points are also 900 x 600 pixels.
        if (reduced.width != size.width || reduced.height != size.height)
            prepared.picture = imageByScalingAndCroppingForSize(input.image, reduced);
        if (!prepared.picture)
            return fnd::makeError(kUploadErrorDomain, 2, "the picture could not be reduced");
        auto encoded = isPngType(input.imageType) ? prepared.picture->pngRepresentation()
                                                  : prepared.picture->jpegRepresentation(1.0);
        if (!encoded)
            return encoded.error();
        prepared.bytes = std::move(*encoded);
        // Drawn from the reduced picture, with the screen's scale: 100 x 75 points at scale 2 hold
        // 200 x 150 pixels.
        const auto thumbnail = imageByScalingAndCroppingForSize(prepared.picture, thumbnailSizeFor(prepared.picture->size()),
                                                                input.screenScale);
        // A thumbnail that cannot be made is no error; the field stays empty and the search goes
        // on.
        if (thumbnail)
            if (auto jpeg = thumbnail->jpegRepresentation(1.0))
                prepared.thumbnail = std::move(*jpeg);
    }
    // Comes last because it covers the final encoded bytes. Changing them afterwards would leave a
    // signature that no longer matches the upload.
    auto signature = pictureSignature(input.timestamp, prepared.bytes);
    if (!signature)
        return fnd::makeError(kUploadErrorDomain, 3, "the picture search has no signing text");
    prepared.signature = std::move(*signature);
    return prepared;
}

std::string md5UpperHex(const std::vector<std::uint8_t>& bytes) { return sec::hexUpper(sec::md5(bytes)); }

std::optional<std::string> pictureSignature(const std::string& timestamp, const std::vector<std::uint8_t>& bytes) {
    const auto enciphered = PictureSearchSettings::encipheredSigningText();
    if (!enciphered)
        return std::nullopt;
    auto signingText = AESCrypto::decryptText(*enciphered);
    if (!signingText || signingText->empty())
        return std::nullopt;
    // The order timestamp, picture, signing text is part of the signature; another order gives
    // another digest.
    std::vector<std::uint8_t> signed_(timestamp.begin(), timestamp.end());
    signed_.insert(signed_.end(), bytes.begin(), bytes.end());
    signed_.insert(signed_.end(), signingText->begin(), signingText->end());
    std::string signature = md5UpperHex(signed_);
    sec::wipe(*signingText);
    // This buffer ends with a copy of the signing text, so it is wiped along with the text itself.
    sec::wipe(signed_);
    return signature;
}

// The timestamp and bytes must be the ones the signature was made from.
net::HttpRequest pictureSearchRequest(const std::string& timestamp, const std::string& signature,
                                      const std::vector<std::uint8_t>& bytes, const std::string& appVersion) {
    net::HttpRequest request(PictureSearchSettings::pictureSearchURL());
    request.addField("t", timestamp);
    request.addField("s", signature);
    request.addField("platform", "zezevo");
    request.addField("appVersion", appVersion);
    request.addData("p", bytes, "test", "image/jpg");
    return request;
}

SearchAnswer readSearchAnswer(std::string_view text) {
    SearchAnswer answer;
    const fnd::Value entries = fnd::Json::read(text);
    if (!entries.isArray())
        return answer;
    for (const fnd::Value& entry : entries.arrayValue()) {
        // Entries that are not dictionaries or carry another status are skipped one by one,
        // without spoiling the rest.
        if (!entry.isDictionary() || entry["Status"].intValue() != 0)
            continue;
        // Set together with the append below, so the flag is true exactly when items is not empty.
        answer.haveRightResult = true;
        auto item = std::make_shared<ZMCameraSearchItem>();
        item->Status = 0;
        item->SpuId = static_cast<std::uint32_t>(entry["SpuId"].intValue());
        item->SpuTitle = entry["SpuTitle"].stringValue();
        item->SpuCategory = entry["SpuCategory"].stringValue();
        item->PictName = entry["PictName"].stringValue();
        answer.items.push_back(std::move(item));
    }
    return answer;
}

}  // namespace zm
