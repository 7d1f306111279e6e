/*
 * Decodes PNG, JPEG and GIF bytes into full-size straight RGBA frames with delays, and encodes PNG
 * and JPEG from such pixels. Each public call first loads its library and returns the load error
 * if that fails; only then may the function tables be used. Picture sizes are checked as soon as
 * the header is known, before pixel memory is allocated. JPEG work is split into phases around
 * setjmp, while the buffers belong to the calling function. GIF frames are painted one after
 * another onto a single canvas, and a copy of it is kept for each frame.
 */
#include "platform/graphics/ImageCodecs.h"

#include "platform/foundation/LazyLibrary.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace gfx::codecs {

namespace {

// The codecs' libraries are loaded with the first picture of their kind: a process that reads and writes none
// maps none of them. Each entry point below loads its library first.
#define ZM_PNG_FUNCTIONS(X)                                                                                     \
    X(png_image_begin_read_from_memory) X(png_image_finish_read) X(png_image_free) X(png_image_write_to_memory)

// A function called through jpegApi() must be listed here. The two create functions appear under
// their capitalised names because jpeglib.h defines jpeg_create_compress and
// jpeg_create_decompress as macros that expand to these.
#define ZM_JPEG_FUNCTIONS(X)                                                                               \
    X(jpeg_CreateCompress) X(jpeg_CreateDecompress) X(jpeg_destroy_compress) X(jpeg_destroy_decompress)    \
    X(jpeg_finish_compress) X(jpeg_finish_decompress) X(jpeg_mem_dest) X(jpeg_mem_src) X(jpeg_read_header) \
    X(jpeg_read_scanlines) X(jpeg_set_defaults) X(jpeg_set_quality) X(jpeg_start_compress)                 \
    X(jpeg_start_decompress) X(jpeg_std_error) X(jpeg_write_scanlines)

#define ZM_GIF_FUNCTIONS(X)                                                                                \
    X(DGifCloseFile) X(DGifExtensionToGCB) X(DGifGetExtension) X(DGifGetExtensionNext) X(DGifGetImageDesc) \
    X(DGifGetLine) X(DGifGetRecordType) X(DGifOpen) X(GifErrorString)

// The number in each file name is the library's binary interface, which has to match the headers
// compiled in above.
ZM_LAZY_LIBRARY(Png, "libpng16.so.16", ZM_PNG_FUNCTIONS)
ZM_LAZY_LIBRARY(Jpeg, "libjpeg.so.62", ZM_JPEG_FUNCTIONS)
ZM_LAZY_LIBRARY(Gif, "libgif.so.7", ZM_GIF_FUNCTIONS)

const Png& pngApi() { return **loadPng(); }
// Unwraps the load result and then the table pointer without checking, so it may be called only
// after codecLoaded has reported success.
const Jpeg& jpegApi() { return **loadJpeg(); }
const Gif& gifApi() { return **loadGif(); }

// Codes used here: 1 for unreadable data, 2 for a broken limit or a GIF without frames, 3 for
// failed encoding, 6 for a library that did not load. Image.cpp reports its own errors under the
// same domain.
fnd::Error codecError(int code, const std::string& message) { return fnd::makeError("gfx.image", code, message); }

// The codec's load error (code 6), as an error of this module.
template <class Table>
fnd::Status codecLoaded(const fnd::Result<const Table*>& loaded) {
    if (loaded)
        return {};
    return codecError(6, loaded.error().message);
}

// The callers pass values that came from 32-bit fields, so the 64-bit product cannot overflow. A
// zero side is refused as well.
bool sizeAllowed(std::uint64_t w, std::uint64_t h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

// --- JPEG: libjpeg reports errors through longjmp out of its error handler ---
struct JpegError {
    // Must stay the first member: jpegErrorExit gets a pointer to this base and casts it to the
    // whole JpegError.
    jpeg_error_mgr base;
    // Valid only while the function that called setjmp on it is still running, so each phase sets
    // it again.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the error's details are still in info.
void jpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// The default handler would print warnings to stderr. Damage that libjpeg only warns about does
// not fail the decoding.
void jpegSilence(j_common_ptr, int) {}

// Borrows the bytes, which must outlive the GIF handle. The offset never passes their size, so the
// subtraction in gifRead cannot wrap.
struct GifReader {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

// Near the end it hands out what is left: with 5 bytes remaining and 16 asked for, it copies 5 and
// returns 5. giflib takes a short count as a read error.
int gifRead(GifFileType* gif, GifByteType* out, int length) {
    auto* reader = static_cast<GifReader*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)),
                                                reader->bytes->size() - reader->offset);
    std::memcpy(out, reader->bytes->data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

}  // namespace

// Lets a caller load the library ahead of the first picture and learn whether that worked.
fnd::Status preparePng() { return codecLoaded(loadPng()); }

fnd::Result<Decoded> decodePng(const std::vector<std::uint8_t>& bytes) {
    if (auto loaded = codecLoaded(loadPng()); !loaded)
        return loaded.error();
    png_image image;
    // libpng's simplified interface demands a zeroed structure with the version filled in before
    // the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!pngApi().png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return codecError(1, std::string("PNG: ") + image.message);
    if (!sizeAllowed(image.width, image.height)) {
        // A successful begin leaves libpng holding memory that finish_read would release; leaving
        // before that call means freeing it here.
        pngApi().png_image_free(&image);
        return codecError(2, "PNG: image too large");
    }
    // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from the format. Whatever
    // the file's own colour type, libpng then delivers four bytes a pixel with alpha not
    // premultiplied.
    image.format = PNG_FORMAT_RGBA;
    Decoded out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.frames.emplace_back(PNG_IMAGE_SIZE(image));
    // A stride of 0 means rows without padding. No background is needed because the format keeps
    // alpha.
    if (!pngApi().png_image_finish_read(&image, nullptr, out.frames[0].data(), 0, nullptr))
        return codecError(1, std::string("PNG: ") + image.message);
    out.delays.push_back(0);
    return out;
}

fnd::Result<std::vector<std::uint8_t>> encodePng(int width, int height, std::span<const std::uint8_t> rgba,
                                                 PngCompression compression) {
    if (auto loaded = codecLoaded(loadPng()); !loaded)
        return loaded.error();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (compression == PngCompression::Fast)
        image.flags |= PNG_IMAGE_FLAG_FAST;
    // One pass into room for the largest outcome: asking for the size first would compress the picture twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> out(size);
    // size goes in as the room available and comes back as the number of bytes written.
    if (!pngApi().png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return codecError(3, std::string("PNG: ") + image.message);
    out.resize(size);
    // The room was for the worst case, over 40000 bytes for a picture of 100 x 100, so the unused
    // part is given back.
    out.shrink_to_fit();
    return out;
}

namespace {

// The phases below hold no C++ object with a destructor, so that longjmp out of libjpeg skips nothing.
bool jpegStartDecoding(jpeg_decompress_struct* info, JpegError* err, const std::vector<std::uint8_t>& bytes) {
    // setjmp answers 0 when first called. Any libjpeg error in this phase returns here a second
    // time with 1, and the caller then destroys info.
    if (setjmp(err->jump))
        return false;
    jpegApi().jpeg_create_decompress(info);
    jpegApi().jpeg_mem_src(info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpegApi().jpeg_read_header(info, TRUE);
    // The header is read but no output buffer exists yet. The message goes where libjpeg's own
    // errors go, so the caller reports both alike.
    if (!sizeAllowed(info->image_width, info->image_height)) {
        std::snprintf(err->message, sizeof err->message, "image too large");
        return false;
    }
    // Must stand between reading the header, which fills in a default, and starting to decompress,
    // which fixes the conversion.
    info->out_color_space = JCS_RGB;
    jpegApi().jpeg_start_decompress(info);
    return true;
}

bool jpegReadPixels(jpeg_decompress_struct* info, JpegError* err, std::uint8_t* pixels, std::uint8_t* row) {
    // The jump point of jpegStartDecoding died when that function returned, so errors while
    // reading rows need one of their own.
    if (setjmp(err->jump))
        return false;
    const std::size_t width = info->output_width;
    while (info->output_scanline < info->output_height) {
        // Worked out before the read below, which moves output_scanline on to the next row.
        std::uint8_t* dst = pixels + static_cast<std::size_t>(info->output_scanline) * width * 4;
        JSAMPROW rows[1] = {row};
        jpegApi().jpeg_read_scanlines(info, rows, 1);
        for (std::size_t x = 0; x < width; ++x) {
            // Widens three bytes a pixel to four: for x = 2, row bytes 6 to 8 go to dst bytes 8 to
            // 10, and byte 11 becomes an opaque alpha.
            dst[x * 4] = row[x * 3];
            dst[x * 4 + 1] = row[x * 3 + 1];
            dst[x * 4 + 2] = row[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    jpegApi().jpeg_finish_decompress(info);
    return true;
}

// Starts out null so that jpeg_mem_dest allocates the memory itself; encodeJpeg copies the result
// and frees it.
struct JpegOutput {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

bool jpegEncode(jpeg_compress_struct* info, JpegError* err, JpegOutput* output, int width, int height,
                const std::uint8_t* rgba, std::uint8_t* row, int quality) {
    if (setjmp(err->jump))
        return false;
    jpegApi().jpeg_create_compress(info);
    jpegApi().jpeg_mem_dest(info, &output->buffer, &output->size);
    info->image_width = static_cast<JDIMENSION>(width);
    info->image_height = static_cast<JDIMENSION>(height);
    // Both input settings must precede jpeg_set_defaults, which chooses the file's colour space
    // from in_color_space. The quality follows it, as the defaults would overwrite an earlier
    // choice.
    info->input_components = 3;
    info->in_color_space = JCS_RGB;
    jpegApi().jpeg_set_defaults(info);
    jpegApi().jpeg_set_quality(info, quality, TRUE);
    jpegApi().jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        // next_scanline advances with each row written, so the source row is found first. Three of
        // every four bytes are copied: alpha is dropped without blending, and a translucent pixel
        // keeps its straight colour.
        const std::uint8_t* src = rgba + static_cast<std::size_t>(info->next_scanline) * width * 4;
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[x * 3], src + x * 4, 3);
        JSAMPROW rows[1] = {row};
        jpegApi().jpeg_write_scanlines(info, rows, 1);
    }
    // Flushes the last bytes; only after this do the output's buffer and size describe the
    // finished file.
    jpegApi().jpeg_finish_compress(info);
    return true;
}

// Runs before the create calls, because they can already raise errors. jpeg_std_error fills in all
// handlers, so the two replacements have to come after it. The callers' casts work because both
// libjpeg structures begin with the common fields.
void setUpJpegErrors(jpeg_common_struct* info, JpegError* err) {
    info->err = jpegApi().jpeg_std_error(&err->base);
    err->base.error_exit = jpegErrorExit;
    err->base.emit_message = jpegSilence;
    err->message[0] = 0;
}

}  // namespace

fnd::Result<Decoded> decodeJpeg(const std::vector<std::uint8_t>& bytes) {
    if (auto loaded = codecLoaded(loadJpeg()); !loaded)
        return loaded.error();
    jpeg_decompress_struct info;
    JpegError err;
    setUpJpegErrors(reinterpret_cast<jpeg_common_struct*>(&info), &err);
    if (!jpegStartDecoding(&info, &err, bytes)) {
        jpegApi().jpeg_destroy_decompress(&info);
        return codecError(1, std::string("JPEG: ") + err.message);
    }
    Decoded out;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    // Allocated between the two phases, in a function that longjmp never leaves, so these vectors
    // are destroyed normally even when reading fails.
    out.frames.emplace_back(static_cast<std::size_t>(out.width) * out.height * 4);
    out.delays.push_back(0);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(out.width) * 3);
    const bool ok = jpegReadPixels(&info, &err, out.frames[0].data(), row.data());
    // Comes before the test of ok, so that success and failure both release libjpeg's memory.
    jpegApi().jpeg_destroy_decompress(&info);
    if (!ok)
        return codecError(1, std::string("JPEG: ") + err.message);
    return out;
}

fnd::Result<std::vector<std::uint8_t>> encodeJpeg(int width, int height, std::span<const std::uint8_t> rgba,
                                                  int quality) {
    if (auto loaded = codecLoaded(loadJpeg()); !loaded)
        return loaded.error();
    jpeg_compress_struct info;
    JpegError err;
    setUpJpegErrors(reinterpret_cast<jpeg_common_struct*>(&info), &err);
    JpegOutput output;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    // Holds the quality within 1 to 100, so a caller's 0 is encoded as 1.
    const bool ok = jpegEncode(&info, &err, &output, width, height, rgba.data(), row.data(), std::clamp(quality, 1, 100));
    jpegApi().jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok)
        out.assign(output.buffer, output.buffer + output.size);
    // The memory came from libjpeg's malloc, hence free and not delete. The bytes were copied out
    // just above.
    std::free(output.buffer);
    if (!ok)
        return codecError(3, std::string("JPEG: ") + err.message);
    return out;
}

namespace {

// giflib answers no text for some of its error codes.
std::string gifErrorText(int code) {
    const char* text = gifApi().GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "unreadable data (error " + std::to_string(code) + ")");
}

// Reads the frame's index rows in the order they are stored (interlaced frames come in four passes).
bool gifReadRows(GifFileType* gif, int width, int height, std::vector<GifPixelType>& indices) {
    // Places row y at y * width, so indices must already hold width x height entries. Rows must be
    // asked for in stored order, because giflib decompresses them as one stream.
    const auto readRow = [&](int y) {
        return gifApi().DGifGetLine(gif, &indices[static_cast<std::size_t>(y) * width], width) == GIF_OK;
    };
    if (!gif->Image.Interlace) {
        for (int y = 0; y < height; ++y)
            if (!readRow(y))
                return false;
        return true;
    }
    // With a height of 10 the passes read rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and
    // 9: each row once.
    constexpr int kPassStart[] = {0, 4, 2, 1};
    constexpr int kPassStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kPassStart[pass]; y < height; y += kPassStep[pass])
            if (!readRow(y))
                return false;
    return true;
}

// Pixels it skips keep what earlier frames left on the canvas, which is how a GIF stores only the
// parts that change. Without any colour map nothing is painted and the frame repeats the canvas.
void gifPaint(const GifImageDesc& desc, const ColorMapObject* map, int transparent,
              const std::vector<GifPixelType>& indices, Decoded& out, PixelBytes& canvas) {
    for (int y = 0; map && y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            // A frame may reach beyond the canvas. On a canvas 10 wide with Left 8, column x = 3
            // lands on 11 and is skipped.
            const int cx = desc.Left + x, cy = desc.Top + y;
            if (cx < 0 || cy < 0 || cx >= out.width || cy >= out.height)
                continue;
            const int index = indices[static_cast<std::size_t>(y) * desc.Width + x];
            // The second test keeps an index beyond a short colour map from reading past its end.
            // NO_TRANSPARENT_COLOR is -1, which no index equals.
            if (index == transparent || index >= map->ColorCount)
                continue;
            std::uint8_t* px = &canvas[(static_cast<std::size_t>(cy) * out.width + cx) * 4];
            px[0] = map->Colors[index].Red;
            px[1] = map->Colors[index].Green;
            px[2] = map->Colors[index].Blue;
            px[3] = 255;
        }
    }
}

}  // namespace

// Frames are read one record at a time rather than with DGifSlurp, so that each frame's size is checked
// before anything is allocated for it and every kept canvas counts against the decode budget.
fnd::Result<Decoded> decodeGif(const std::vector<std::uint8_t>& bytes, std::size_t budget) {
    if (auto loaded = codecLoaded(loadGif()); !loaded)
        return loaded.error();
    GifReader reader{&bytes};
    int error = 0;
    GifFileType* gif = gifApi().DGifOpen(&reader, gifRead, &error);
    if (!gif)
        return codecError(1, gifErrorText(error));
    // Closes the handle on each of the many returns below. It is declared after reader, so it is
    // destroyed first, while the handle's data source still exists.
    struct Closer {
        GifFileType* gif;
        ~Closer() { gifApi().DGifCloseFile(gif, nullptr); }
    } closer{gif};
    // Negative sizes become 0, which sizeAllowed refuses; cast directly they would turn into huge
    // numbers.
    if (!sizeAllowed(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)), static_cast<std::uint64_t>(std::max(gif->SHeight, 0))))
        return codecError(2, "GIF: image too large");

    Decoded out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    const std::size_t canvasBytes = static_cast<std::size_t>(out.width) * out.height * 4;
    PixelBytes canvas;  // made with the first frame: a header alone allocates nothing
    std::vector<GifPixelType> indices;
    // Lives outside the loop because a control block arrives as an extension record ahead of the
    // image it applies to.
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (gifApi().DGifGetRecordType(gif, &record) != GIF_OK)
            return codecError(1, gifErrorText(gif->Error));
        // The way out of the loop on success. Data that ends without a terminator fails in the
        // read above, even when frames were already decoded.
        if (record == TERMINATE_RECORD_TYPE)
            break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (gifApi().DGifGetExtension(gif, &code, &block) != GIF_OK)
                return codecError(1, gifErrorText(gif->Error));
            // The first byte of a block is its length and the content starts after it; a graphics
            // control block holds 4 bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                gifApi().DGifExtensionToGCB(block[0], block + 1, &gcb);
            // Reads the remaining blocks until giflib answers null. Stopping earlier would leave
            // the next record to be read from the middle of this extension.
            while (block) {
                if (gifApi().DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return codecError(1, gifErrorText(gif->Error));
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            return codecError(1, "GIF: unknown record");
        if (gifApi().DGifGetImageDesc(gif) != GIF_OK)
            return codecError(1, gifErrorText(gif->Error));
        const GifImageDesc desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0)
            return codecError(1, "GIF: empty frame");
        // Checked apart from the canvas, since a frame states its own size and may be larger than
        // the picture.
        if (!sizeAllowed(static_cast<std::uint64_t>(desc.Width), static_cast<std::uint64_t>(desc.Height)))
            return codecError(2, "GIF: frame too large");
        if (out.frames.size() >= kMaxFrames)
            return codecError(2, "GIF: bad frame count");
        // Counts the frame about to be added. A canvas of 100 x 100 takes 40000 bytes, so a budget
        // of 100000 admits two frames and refuses the third at 120000.
        if ((out.frames.size() + 1) * canvasBytes > budget)
            return codecError(2, "GIF: frames exceed the decode budget");
        indices.assign(static_cast<std::size_t>(desc.Width) * desc.Height, 0);
        if (!gifReadRows(gif, desc.Width, desc.Height, indices))
            return codecError(1, gifErrorText(gif->Error));
        // Starts fully clear, so places no frame has painted stay transparent.
        if (canvas.empty())
            canvas.assign(canvasBytes, 0);

        // A frame's own colour map takes precedence over the one shared by the file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        PixelBytes before;
        // Has to be saved before painting, as this frame is to be undone once it has been shown.
        // Other disposal modes avoid the copy.
        if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            before = canvas;
        gifPaint(desc, map, gcb.TransparentColor, indices, out, canvas);
        // The copy is taken before disposal, which changes only what the next frame is painted on.
        out.frames.push_back(canvas);
        // GIF counts delays in hundredths of a second, so 10 becomes 0.1.
        out.delays.push_back(gcb.DelayTime / 100.0);
        // Clears the frame's rectangle to transparent rather than to the file's background colour,
        // cut to the canvas as in gifPaint.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, out.height); ++y)
                for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, out.width); ++x)
                    std::memset(&canvas[(static_cast<std::size_t>(y) * out.width + x) * 4], 0, 4);
        } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
        // A control block applies to one image only. Without the reset, a following frame that has
        // none would inherit this one's delay, transparency and disposal.
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    // A file can end properly without holding any image, and Image needs at least one frame.
    if (out.frames.empty())
        return codecError(2, "GIF: bad frame count");
    return out;
}

}  // namespace gfx::codecs
