/*
 * Reads zip archives one entry at a time through minizip and writes new ones. On reading, each
 * entry is measured against the limits, inflated whole into memory and only then handed to the
 * visitor. Names reach the visitor unchecked, so one that turns a name into a path has to ask
 * zipEntryNameIsSafe itself. Reader and writer share the constants for Unix modes, so a link
 * written here is recognised as a link when read back. Failures leave as a Status built by
 * zipError, with codes 4 to 6 for reading and 7 for writing.
 */
#include "platform/foundation/ZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <memory>

namespace fnd {

namespace {

constexpr const char* kZipArchiveDomain = "fnd.zip";
// Made-by system 3 (Unix) in the high byte, and the mode of a symbolic link in the external attributes.
constexpr unsigned kMadeByUnix = 3;
// Drops the permission bits before comparing: mode 0120777 masks to 0120000, a link, while 0100644
// masks to 0100000 and is not one.
constexpr std::uint32_t kUnixTypeMask = 0170000;
constexpr std::uint32_t kUnixLink = 0120000;
constexpr std::uint32_t kUnixFile = 0100644;

Error zipError(int code, std::string message) {
    return makeError(kZipArchiveDomain, code, std::move(message));
}

struct UnzipCloser {
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};

// Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and would
// count as control characters.
bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

bool isUnixLink(const unz_file_info64& info) {
    return (info.version >> 8) == kMadeByUnix && ((info.external_fa >> 16) & kUnixTypeMask) == kUnixLink;
}

}  // namespace

std::string zipPrintableName(std::string name) {
    std::replace_if(name.begin(), name.end(), isControl, '?');
    return name;
}

bool zipEntryNameIsSafe(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    if (std::any_of(name.begin(), name.end(), isControl))
        return false;
    // Parts are compared whole, so "a/../b" is refused while "a..b/c" passes.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

// Entries visited before an error stay visited, so a caller that acts inside `visit` must be ready
// for a failure after part of the work is done.
Status zipForEachEntry(const std::filesystem::path& archive, const std::function<bool(const ZipEntry&)>& visit,
                       const ZipLimits& limits) {
    std::unique_ptr<void, UnzipCloser> zip(unzOpen64(archive.c_str()));
    if (!zip)
        return zipError(4, "not a readable zip archive: " + archive.filename().string());
    const std::string archiveName = archive.filename().string();
    unzFile file = static_cast<unzFile>(zip.get());
    int status = unzGoToFirstFile(file);
    if (status == UNZ_END_OF_LIST_OF_FILE)
        return Status::success();
    std::uint64_t entries = 0;
    std::uint64_t totalBytes = 0;
    while (status == UNZ_OK) {
        if (++entries > limits.entries)
            return zipError(6, "more than " + std::to_string(limits.entries) + " entries in " + archiveName);
        unz_file_info64 info{};
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(file, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return zipError(5, "unreadable entry in " + archiveName);
        // The subtraction cannot wrap, because an accepted entry never exceeds what was left of
        // the total. With the default limits and 200 MiB already read, the next entry may hold
        // min(512, 256 - 200) = 56 MiB.
        const std::uint64_t allowed = std::min(limits.entryBytes, limits.totalBytes - totalBytes);
        if (info.uncompressed_size > allowed)
            return zipError(5, "entry too large in " + archiveName);
        // Made anew for each entry, so the reference given to `visit` is good only during that
        // call.
        ZipEntry entry;
        entry.isLink = isUnixLink(info);
        // A name longer than the buffer is left empty, which no caller accepts as a file name.
        if (info.size_filename < sizeof(name))
            entry.name.assign(name, info.size_filename);
        if (unzOpenCurrentFile(file) != UNZ_OK)
            return zipError(5, "unreadable entry in " + archiveName);
        // The buffer grows with what is inflated; the declared size only bounds it.
        bool failed = false;
        char chunk[64 * 1024];
        for (;;) {
            const int got = unzReadCurrentFile(file, chunk, sizeof chunk);
            // A negative result is tested first, since cast to size_t it would become a huge
            // count.
            if (got < 0 || entry.bytes.size() + static_cast<std::size_t>(got) > info.uncompressed_size) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            entry.bytes.append(chunk, static_cast<std::size_t>(got));
        }
        // Closing checks the CRC once the whole entry was read.
        if (unzCloseCurrentFile(file) != UNZ_OK || failed || entry.bytes.size() != info.uncompressed_size)
            return zipError(5, "unreadable entry in " + archiveName);
        totalBytes += entry.bytes.size();
        // A visitor that stops early is a success, and the entries after it are neither read nor
        // checked.
        if (!visit(entry))
            return Status::success();
        status = unzGoToNextFile(file);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return zipError(5, "damaged archive " + archiveName);
    return Status::success();
}

// After a failed step `ok` stays false and short-circuits the remaining library calls, while the
// loop itself runs on to the close.
Status zipWriteArchive(const std::filesystem::path& archive, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(archive.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return zipError(7, "cannot create " + archive.filename().string());
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 0, 1, 5, 2012};  // 2012-06-01 00:00:00
        // The mode sits in the upper 16 bits, where isUnixLink looks for it.
        info.external_fa = (entry.isLink ? kUnixLink | 0777 : kUnixFile) << 16;
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                           Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                           nullptr, 0, (kMadeByUnix << 8) | 20, 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands on the left of && so that it runs even after a failure and the handle is
    // released.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
        return zipError(7, "cannot write " + archive.filename().string());
    return Status::success();
}

}  // namespace fnd
