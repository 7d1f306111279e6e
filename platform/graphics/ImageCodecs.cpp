#include "platform/graphics/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace gfx::codecs {

namespace {

fnd::Error codecError(int code, const std::string& message) { return fnd::makeError("gfx.image", code, message); }

bool sizeAllowed(std::uint64_t w, std::uint64_t h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

// --- JPEG: libjpeg reports errors through longjmp out of its error handler ---
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void jpegSilence(j_common_ptr, int) {}

struct GifReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

int gifRead(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<GifReader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)),
                                                reader->bytes->size() - reader->offset);
    std::memcpy(out, reader->bytes->data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

}  // namespace

fnd::Result<Decoded> decodePng(const std::vector<std::uint8_t>& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return codecError(1, std::string("PNG: ") + image.message);
    if (!sizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return codecError(2, "PNG: image too large");
    }
    image.format = PNG_FORMAT_RGBA;
    Decoded out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.frames.emplace_back(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.frames[0].data(), 0, nullptr))
        return codecError(1, std::string("PNG: ") + image.message);
    out.delays.push_back(0);
    return out;
}

fnd::Result<std::vector<std::uint8_t>> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return codecError(3, std::string("PNG: ") + image.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return codecError(3, std::string("PNG: ") + image.message);
    out.resize(size);
    return out;
}

namespace {

// The phases below hold no C++ object with a destructor, so that longjmp out of libjpeg skips nothing.
bool jpegStartDecoding(jpeg_decompress_struct* info, JpegError* err, const std::vector<std::uint8_t>& bytes) {
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(info, TRUE);
    if (!sizeAllowed(info->image_width, info->image_height)) {
        std::snprintf(err->message, sizeof err->message, "image too large");
        return false;
    }
    info->out_color_space = JCS_RGB;
    jpeg_start_decompress(info);
    return true;
}

bool jpegReadPixels(jpeg_decompress_struct* info, JpegError* err, std::uint8_t* pixels, std::uint8_t* row) {
    if (setjmp(err->jump))
        return false;
    const std::size_t width = info->output_width;
    while (info->output_scanline < info->output_height) {
        std::uint8_t* dst = pixels + static_cast<std::size_t>(info->output_scanline) * width * 4;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(info, rows, 1);
        for (std::size_t x = 0; x < width; ++x) {
            dst[x * 4] = row[x * 3];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

struct JpegOutput {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool jpegEncode(jpeg_compress_struct* info, JpegError* err, JpegOutput* output, int width, int height,
                const std::uint8_t* rgba, std::uint8_t* row, int quality) {
    if (setjmp(err->jump))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &output->buffer, &output->size);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        const std::uint8_t* src = rgba + static_cast<std::size_t>(info->next_scanline) * width * 4;
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[x * 3], src + x * 4, 3);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

void setUpJpegErrors(jpeg_common_struct* info, JpegError* err) {
    info->err = jpeg_std_error(&err->base);
    err->base.error_exit = jpegErrorExit;
    err->base.emit_message = jpegSilence;
    err->message[0] = 0;
}

}  // namespace

fnd::Result<Decoded> decodeJpeg(const std::vector<std::uint8_t>& bytes) {
    jpeg_decompress_struct info;
    JpegError err;
    setUpJpegErrors(reinterpret_cast<jpeg_common_struct*>(&info), &err);
    if (!jpegStartDecoding(&info, &err, bytes)) {
        jpeg_destroy_decompress(&info);
        return codecError(1, std::string("JPEG: ") + err.message);
    }
    Decoded out;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.frames.emplace_back(static_cast<std::size_t>(out.width) * out.height * 4);
    out.delays.push_back(0);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(out.width) * 3);
    const bool ok = jpegReadPixels(&info, &err, out.frames[0].data(), row.data());
    jpeg_destroy_decompress(&info);
    if (!ok)
        return codecError(1, std::string("JPEG: ") + err.message);
    return out;
}

fnd::Result<std::vector<std::uint8_t>> encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgba,
                                                  int quality) {
    jpeg_compress_struct info;
    JpegError err;
    setUpJpegErrors(reinterpret_cast<jpeg_common_struct*>(&info), &err);
    JpegOutput output;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    const bool ok = jpegEncode(&info, &err, &output, width, height, rgba.data(), row.data(), std::clamp(quality, 1, 100));
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok)
        out.assign(output.buffer, output.buffer + output.size);
    std::free(output.buffer);
    if (!ok)
        return codecError(3, std::string("JPEG: ") + err.message);
    return out;
}

fnd::Result<Decoded> decodeGif(const std::vector<std::uint8_t>& bytes) {
    GifReader reader{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, gifRead, &error);
    if (!gif)
        return codecError(1, std::string("GIF: ") + GifErrorString(error));
    struct Closer {
        GifFileType* gif;
        ~Closer() { DGifCloseFile(gif, nullptr); }
    } closer{gif};
    if (!sizeAllowed(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)), static_cast<std::uint64_t>(std::max(gif->SHeight, 0))))
        return codecError(2, "GIF: image too large");
    if (DGifSlurp(gif) != GIF_OK)
        return codecError(1, std::string("GIF: ") + GifErrorString(gif->Error));
    if (gif->ImageCount < 1 || static_cast<std::size_t>(gif->ImageCount) > kMaxFrames)
        return codecError(2, "GIF: bad frame count");

    Decoded out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& frame = gif->SavedImages[i];
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        std::vector<std::uint8_t> before = canvas;
        const int left = frame.ImageDesc.Left, top = frame.ImageDesc.Top;
        const int w = frame.ImageDesc.Width, h = frame.ImageDesc.Height;
        for (int y = 0; map && y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int cx = left + x, cy = top + y;
                if (cx < 0 || cy < 0 || cx >= out.width || cy >= out.height)
                    continue;
                const int index = frame.RasterBits[static_cast<std::size_t>(y) * w + x];
                if (index == gcb.TransparentColor || index >= map->ColorCount)
                    continue;
                std::uint8_t* px = &canvas[(static_cast<std::size_t>(cy) * out.width + cx) * 4];
                px[0] = map->Colors[index].Red;
                px[1] = map->Colors[index].Green;
                px[2] = map->Colors[index].Blue;
                px[3] = 255;
            }
        }
        out.frames.push_back(canvas);
        out.delays.push_back(gcb.DelayTime / 100.0);
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(top, 0); y < std::min(top + h, out.height); ++y)
                for (int x = std::max(left, 0); x < std::min(left + w, out.width); ++x)
                    std::memset(&canvas[(static_cast<std::size_t>(y) * out.width + x) * 4], 0, 4);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
    }
    return out;
}

}  // namespace gfx::codecs
