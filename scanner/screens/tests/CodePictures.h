#pragma once
// Camera pictures of codes, made by the ZXing writer at test time: a 320 x 240 RGBA picture (a small camera
// keeps the program's main loop free under the sanitizers), light grey, with the code dark in the middle.

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zmtest::scan {

inline constexpr int kCodePictureWidth = 320;
inline constexpr int kCodePictureHeight = 240;

inline std::vector<std::uint8_t> codePicture(const ZXing::BitMatrix& modules, int moduleSize, int barHeight) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kCodePictureWidth * kCodePictureHeight * 4), 210);
    const bool linear = modules.height() == 1;
    const int width = modules.width() * moduleSize;
    const int height = linear ? barHeight : modules.height() * moduleSize;
    const int left = (kCodePictureWidth - width) / 2, top = (kCodePictureHeight - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool dark = modules.get(x / moduleSize, linear ? 0 : y / moduleSize);
            std::uint8_t* pixel = &rgba[static_cast<std::size_t>(((top + y) * kCodePictureWidth + left + x) * 4)];
            pixel[0] = pixel[1] = pixel[2] = dark ? 30 : 235;
        }
    }
    for (std::size_t alpha = 3; alpha < rgba.size(); alpha += 4)
        rgba[alpha] = 255;
    return rgba;
}

// An EAN-13 code (13 digits with a valid check digit).
inline std::vector<std::uint8_t> eanPicture(const std::string& digits) {
    return codePicture(ZXing::MultiFormatWriter(ZXing::BarcodeFormat::EAN13).setMargin(0).encode(digits, 0, 0), 2, 100);
}

// A QR code of the text's bytes in byte mode.
inline std::vector<std::uint8_t> qrPicture(const std::string& text) {
    std::wstring content;
    for (unsigned char byte : text)
        content.push_back(static_cast<wchar_t>(byte));
    return codePicture(ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                           .setMargin(0)
                           .setEccLevel(2)
                           .setEncoding(ZXing::CharacterSet::ISO8859_1)
                           .encode(content, 0, 0),
                       4, 0);
}

}  // namespace zmtest::scan
