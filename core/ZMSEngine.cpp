/*
 * Keeps compressed trace blocks in two files and hands them out for upload one whole file at a
 * time. OpenStore prepares the buffers and trims both files, AppendBlock writes to the active
 * file, TakePackage reads the upload source and moves the active role to the other file, and
 * ConfirmUpload empties the source and moves the source role after it. Both roles therefore rest
 * on one file until a package is taken. The plain and compressed buffers are shared by all
 * appends, so calls must not overlap.
 */
#include "core/ZMSEngine.h"

#include "core/TraceBlockReader.h"
#include "core/TraceFormat.h"
#include "core/ZMString.h"
#include "platform/security/Checksum.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace zm {

ZMSEngine::ZMSEngine(FileFactory factory) : m_factory(std::move(factory)) {
    if (!m_factory)
        m_factory = [] { return std::make_unique<CZMFileImp>(); };
}

ZMSEngine::~ZMSEngine() { CloseStore(); }

int ZMSEngine::OpenStore(std::size_t maxSystemInformation, std::size_t maxRecordBatch, std::string_view mainPath,
                         sec::ByteView dictionary) {
    // A store that is still open is closed first, which also merges its files.
    CloseStore();
    if (mainPath.empty() || dictionary.size() != trace::kDictionarySize || maxSystemInformation == 0 ||
        maxRecordBatch == 0)
        return kZMSMissing;
    m_maxSystemInformation = maxSystemInformation;
    m_maxRecordBatch = maxRecordBatch;
    // The extra 4 bytes hold the length of the system information in front of the plain part.
    const std::size_t plainSize = maxSystemInformation + maxRecordBatch + 4;
    try {
        m_plain.assign(plainSize, 0);
        // Room for the header, the worst case of deflate and the dictionary id of the zlib header.
        m_compressed.assign(trace::kBlockHeaderSize + compressBound(plainSize) + 4, 0);
        m_dictionary = sec::toBytes(dictionary);
    } catch (const std::bad_alloc&) {
        return kZMSNoMemory;
    }

    std::optional<ZMString> backPath = ZMString::FromUtf8(mainPath);
    m_mainFile = m_factory();
    m_backFile = m_factory();
    if (!backPath || !m_mainFile || !m_backFile)
        return kZMSMissing;
    backPath->Append(*ZMString::FromUtf8(".back"));

    const int mainResult = m_mainFile->Open(mainPath, kZMSAppendUpdate);
    const int backResult = m_backFile->Open(backPath->Utf8(), kZMSAppendUpdate);
    m_ready = mainResult == kZMSOk && backResult == kZMSOk;
    if (m_ready) {
        // The dictionary must already be in m_dictionary here, because checking the blocks needs
        // it.
        cutToReadableBlocks(*m_mainFile);
        cutToReadableBlocks(*m_backFile);
    }
    // A back file with data takes both roles. Blocks left in the main file wait until the back
    // file's package is confirmed, when the source role passes to the main file.
    const int start = m_ready && m_backFile->Size() > 0 ? kBackFile : kMainFile;
    m_uploadSource = start;
    m_activeFile = start;
    m_packageOutstanding = false;
    return backResult;
}

int ZMSEngine::compress(std::size_t plainSize, std::size_t& compressedSize) {
    z_stream stream{};
    // Window bits 15 and memory level 8 are zlib's defaults, for which the compressBound size used
    // in OpenStore holds. One deflate call with Z_FINISH can therefore complete the stream.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return kZMSCompressFailed;
    // The dictionary has to be set before the first deflate call.
    int result = deflateSetDictionary(&stream, m_dictionary.data(), static_cast<uInt>(m_dictionary.size()));
    if (result == Z_OK) {
        stream.next_in = m_plain.data();
        stream.avail_in = static_cast<uInt>(plainSize);
        stream.next_out = m_compressed.data() + trace::kBlockHeaderSize;
        stream.avail_out = static_cast<uInt>(m_compressed.size() - trace::kBlockHeaderSize);
        result = deflate(&stream, Z_FINISH);
    }
    compressedSize = stream.total_out;
    deflateEnd(&stream);
    return result == Z_STREAM_END ? kZMSOk : kZMSCompressFailed;
}

int ZMSEngine::AppendBlock(sec::ByteView systemInformation, sec::ByteView recordBatch) {
    if (!m_ready)
        return kZMSNotReady;
    if (systemInformation.empty() || recordBatch.empty())
        return kZMSMissing;
    if (systemInformation.size() > m_maxSystemInformation || recordBatch.size() > m_maxRecordBatch)
        return kZMSTooLarge;

    const std::size_t plainSize = 4 + systemInformation.size() + recordBatch.size();
    // The size checks above keep these copies inside m_plain. With 100 bytes of system information
    // and a batch of 300, the prefix holds 100, the batch starts at byte 104 and the plain size is
    // 404.
    trace::storeBigEndian32(m_plain.data(), static_cast<std::uint32_t>(systemInformation.size()));
    std::memcpy(m_plain.data() + 4, systemInformation.data(), systemInformation.size());
    std::memcpy(m_plain.data() + 4 + systemInformation.size(), recordBatch.data(), recordBatch.size());

    std::size_t compressedSize = 0;
    if (int result = compress(plainSize, compressedSize); result != kZMSOk)
        return result;
    trace::storeBigEndian32(m_compressed.data(), static_cast<std::uint32_t>(plainSize));
    trace::storeBigEndian32(m_compressed.data() + 4, static_cast<std::uint32_t>(compressedSize));

    CZMFile& active = file(m_activeFile);
    const std::uint64_t before = active.Size();
    const std::size_t total = trace::kBlockHeaderSize + compressedSize;
    if (before + total > kMaxFileSize)
        return kZMSTooLarge;
    if (active.Seek(kZMSSeekEnd, 0) != kZMSOk || active.Write(m_compressed.data(), total) != total ||
        active.Flush() != kZMSOk) {
        // Cuts off whatever part of the block was written, so that the next block follows the last
        // complete one.
        active.SetLength(before);
        return kZMSWriteFailed;
    }
    return kZMSOk;
}

std::uint64_t ZMSEngine::PendingSize() {
    if (!m_ready)
        return 0;
    m_mainFile->Flush();
    m_backFile->Flush();
    // Counts both files although a package carries one; the 4 is for a package's checksum field.
    // Files of 300 and 100 bytes give 404.
    const std::uint64_t total = m_mainFile->Size() + m_backFile->Size();
    return total < 5 ? 0 : total + 4;
}

// The first offset bytes of out stay zero for the caller to fill. After a failed read out may hold
// partial data, so the caller must discard it.
bool ZMSEngine::readWhole(CZMFile& source, sec::Bytes& out, std::size_t offset) {
    const std::uint64_t size = source.Size();
    if (size > kMaxFileSize)
        return false;
    try {
        out.assign(offset + size, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const bool ok = source.Seek(kZMSSeekStart, 0) == kZMSOk && source.Read(out.data() + offset, size) == size;
    source.Seek(kZMSSeekEnd, 0);
    return ok;
}

void ZMSEngine::cutToReadableBlocks(CZMFile& target) {
    const std::uint64_t size = target.Size();
    sec::Bytes contents;
    try {
        contents.assign(std::min(size, kMaxFileSize), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (target.Seek(kZMSSeekStart, 0) != kZMSOk || target.Read(contents.data(), contents.size()) != contents.size()) {
        target.Seek(kZMSSeekEnd, 0);
        return;
    }
    // At most kMaxFileSize bytes were read, so a larger file is always cut. If 800 of 1000 bytes
    // are readable, the last 200 go. A file that could not be read was left uncut above.
    const std::size_t readable = traceReadablePrefix(contents, m_dictionary);
    if (readable < size)
        target.SetLength(readable);
    else
        target.Seek(kZMSSeekEnd, 0);
}

int ZMSEngine::TakePackage(sec::Bytes& package) {
    package.clear();
    if (!m_ready)
        return kZMSNotReady;
    CZMFile& source = file(m_uploadSource);
    source.Flush();
    if (source.Size() < 5)
        return kZMSOk;
    if (!readWhole(source, package, 4)) {
        package.clear();
        return kZMSMissing;
    }
    // The roles change only after the whole file was read, so a failed read leaves new blocks
    // going where they went before. Until the package is confirmed the source stays the same and
    // receives no blocks, so taking again gives the same contents.
    m_activeFile = other(m_uploadSource);
    m_packageOutstanding = true;
    const std::uint16_t crc = sec::crc16Arc(sec::ByteView(package.data() + 4, package.size() - 4));
    trace::storeBigEndian32(package.data(), crc);
    return kZMSOk;
}

int ZMSEngine::ConfirmUpload() {
    if (!m_ready || !m_packageOutstanding)
        return kZMSMissing;
    // Cleared first, so a second confirmation cannot empty the other file, whose blocks have not
    // been taken yet.
    m_packageOutstanding = false;
    const int result = file(m_uploadSource).Truncate();
    m_uploadSource = other(m_uploadSource);
    return result;
}

void ZMSEngine::CloseStore() {
    if (m_ready) {
        CZMFile& active = file(m_activeFile);
        CZMFile& rest = file(other(m_activeFile));
        active.Flush();
        rest.Flush();
        sec::Bytes blocks;
        // Files of 300 and 400 KiB are merged; two of 600 KiB would exceed kMaxFileSize and stay
        // apart. The active file is emptied only once its blocks are written and flushed to the
        // other one; otherwise that file is cut back and the active one keeps them.
        if (active.Size() > 0 && rest.Size() > 0 && active.Size() + rest.Size() <= kMaxFileSize &&
            readWhole(active, blocks, 0)) {
            const std::uint64_t before = rest.Size();
            if (rest.Seek(kZMSSeekEnd, 0) == kZMSOk && rest.Write(blocks.data(), blocks.size()) == blocks.size() &&
                rest.Flush() == kZMSOk)
                active.Truncate();
            else
                rest.SetLength(before);
        }
    }
    // With the flag down and the files released below, a repeated close does nothing more. A store
    // whose opening failed comes straight here without merging.
    m_ready = false;
    m_packageOutstanding = false;
    if (m_mainFile) {
        m_mainFile->Flush();
        m_mainFile->Close();
    }
    if (m_backFile)
        m_backFile->Close();
    m_mainFile.reset();
    m_backFile.reset();
    m_plain = {};
    m_compressed = {};
    m_dictionary = {};
}

}  // namespace zm
