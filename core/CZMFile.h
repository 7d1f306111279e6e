#pragma once
// The trace store's file: an abstract file (CZMFile) and its implementation over the standard buffered
// file interface (CZMFileImp). Operations answer the store's integer result codes (ZMSCode).

#include "core/ZMObject.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace zm {

// Result codes of the trace store.
enum ZMSCode : int {
    kZMSOk = 0,
    kZMSBadOrigin = 2,      // a seek origin other than 1, 2, 3
    kZMSNoMemory = 4,       // a buffer or a path copy could not be made
    kZMSNoFile = 8,         // no open file, or an open mode outside 1..6
    kZMSMissing = 10,       // a missing or empty argument, a file object that cannot be made or read
    kZMSOpenFailed = 19,    // the file cannot be opened
    kZMSFlushFailed = 21,   // flushing failed
    kZMSNotReady = 21,      // the store did not open
    kZMSSeekFailed = 22,    // seeking failed
    kZMSTooLarge = 23,      // a block part beyond the size the store was opened for
    kZMSCompressFailed = 24,
    kZMSWriteFailed = 25,   // a block was not written whole (the file is cut back to where it was)
};

// Open modes 1..6: "rb", "wb", "ab", "rb+", "wb+", "ab+".
enum ZMSOpenMode : int { kZMSRead = 1, kZMSWrite, kZMSAppend, kZMSReadUpdate, kZMSWriteUpdate, kZMSAppendUpdate };
// Seek origins: 1 start, 2 end, 3 current.
enum ZMSSeekOrigin : int { kZMSSeekStart = 1, kZMSSeekEnd, kZMSSeekCurrent };

class CZMFile : public ZMObject {
public:
    // The longest UTF-8 path OpenWide takes.
    static constexpr std::size_t kMaxWidePathBytes = 260;

    const char* ClassName() const override { return "CZMFile"; }
    bool IsKindOf(std::string_view name) const override { return name == CZMFile::ClassName() || ZMObject::IsKindOf(name); }

    // An open file is closed first.
    virtual int Open(std::string_view path, int mode) = 0;
    // The path as code points; kZMSNoMemory when it has no UTF-8 form or needs more than 260 bytes.
    virtual int OpenWide(std::u32string_view path, int mode) = 0;
    // Bytes read or written; 0 without a file, buffer or length.
    virtual std::size_t Read(void* buffer, std::size_t length) = 0;
    virtual std::size_t Write(const void* data, std::size_t length) = 0;
    virtual int Flush() = 0;
    virtual int Seek(int origin, std::int64_t offset) = 0;
    // Closes the file and reopens it empty ("wb+").
    virtual int Truncate() = 0;
    // Cuts the file back to length bytes and moves to its end (undoes a partial write).
    virtual int SetLength(std::uint64_t length) = 0;
    virtual std::uint64_t Tell() = 0;
    virtual bool IsOpen() const = 0;
    // The length, measured at the end; the position is restored.
    virtual std::uint64_t Size() = 0;
    virtual int Close() = 0;
};

class CZMFileImp : public CZMFile {
public:
    CZMFileImp() = default;
    ~CZMFileImp() override;

    const char* ClassName() const override { return "CZMFileImp"; }
    bool IsKindOf(std::string_view name) const override { return name == CZMFileImp::ClassName() || CZMFile::IsKindOf(name); }

    int Open(std::string_view path, int mode) override;
    int OpenWide(std::u32string_view path, int mode) override;
    std::size_t Read(void* buffer, std::size_t length) override;
    std::size_t Write(const void* data, std::size_t length) override;
    int Flush() override;
    int Seek(int origin, std::int64_t offset) override;
    int Truncate() override;
    int SetLength(std::uint64_t length) override;
    std::uint64_t Tell() override;
    bool IsOpen() const override { return m_file != nullptr; }
    std::uint64_t Size() override;
    int Close() override;

    const std::string& Path() const { return m_path; }
    int Mode() const { return m_mode; }

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    int m_mode = kZMSAppendUpdate;
};

}  // namespace zm
