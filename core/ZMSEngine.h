#pragma once
// The trace store: two files (the main file and its ".back" companion). Blocks of compressed records are
// appended to the active file; an upload package (CRC-16/ARC, then a whole file) is taken from the upload
// source; a confirmed package empties its file. While a package is in flight new blocks go to the other
// file, so uploads alternate between the two and nothing is lost when one fails.
//
// Block on disk: plain length and compressed length (4 bytes big-endian each), then one zlib stream of the
// plain part (4-byte length of the system information, the system information, the record batch),
// compressed with a 1024-byte preset dictionary that the upload service shares.
//
// Each file is checked on open and cut back to its last readable block, so one damaged block costs only
// itself and what followed it in that run. A file never grows beyond kMaxFileSize: an upload package is
// never larger than that plus its checksum, and blocks are refused while the active file is full.
//
// The store has no lock: its owner serialises every call.

#include "core/CZMFile.h"
#include "platform/security/Bytes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace zm {

class ZMSEngine {
public:
    using FileFactory = std::function<std::unique_ptr<CZMFile>()>;
    enum FileIndex : int { kMainFile = 0, kBackFile = 1 };
    static constexpr std::uint64_t kMaxFileSize = 1024 * 1024;

    // Files are CZMFileImp unless a factory is given.
    explicit ZMSEngine(FileFactory factory = {});
    ~ZMSEngine();
    ZMSEngine(const ZMSEngine&) = delete;
    ZMSEngine& operator=(const ZMSEngine&) = delete;

    // Opens mainPath and mainPath + ".back" for reading and appending. kZMSMissing for an empty path or
    // a dictionary that is not 1024 bytes, kZMSNoMemory when a buffer cannot be made, else the back file's
    // open result. The store is ready when both files opened.
    [[nodiscard]] int OpenStore(std::size_t maxSystemInformation, std::size_t maxRecordBatch,
                                std::string_view mainPath, sec::ByteView dictionary);
    // kZMSNotReady, kZMSMissing for an empty part, kZMSTooLarge for a part beyond the opened sizes or a
    // block that would take the active file beyond kMaxFileSize, kZMSCompressFailed, kZMSWriteFailed (the file is cut back: no partial block stays), else kZMSOk.
    int AppendBlock(sec::ByteView systemInformation, sec::ByteView recordBatch);
    // 0 when both files hold fewer than 5 bytes together, else their total length plus 4.
    std::uint64_t PendingSize();
    // kZMSOk with a package, or with an empty one when the source holds fewer than 5 bytes; kZMSMissing
    // when the source cannot be read. A package switches new blocks to the other file.
    [[nodiscard]] int TakePackage(sec::Bytes& package);
    // Empties the file of the last package taken and makes the other file the source. kZMSMissing when no
    // package is outstanding (nothing is emptied).
    int ConfirmUpload();
    // Moves the active file's blocks to the end of the other file when both hold data, then closes both.
    // The destructor does this too.
    void CloseStore();

    bool IsReady() const { return m_ready; }
    int ActiveFile() const { return m_activeFile; }
    int UploadSource() const { return m_uploadSource; }

private:
    CZMFile& file(int index) { return index == kMainFile ? *m_mainFile : *m_backFile; }
    static int other(int index) { return index == kMainFile ? kBackFile : kMainFile; }
    int compress(std::size_t plainSize, std::size_t& compressedSize);
    // Reads a whole file from its start into out + offset (out is resized); false when it cannot or the
    // file is larger than kMaxFileSize.
    static bool readWhole(CZMFile& file, sec::Bytes& out, std::size_t offset);
    // Cuts the file back to its longest start of readable blocks within kMaxFileSize.
    void cutToReadableBlocks(CZMFile& file);

    FileFactory m_factory;
    std::unique_ptr<CZMFile> m_mainFile;
    std::unique_ptr<CZMFile> m_backFile;
    std::size_t m_maxSystemInformation = 0;
    std::size_t m_maxRecordBatch = 0;
    bool m_ready = false;
    int m_uploadSource = kMainFile;
    int m_activeFile = kMainFile;
    bool m_packageOutstanding = false;
    sec::Bytes m_dictionary;
    sec::Bytes m_plain;
    sec::Bytes m_compressed;
};

}  // namespace zm
