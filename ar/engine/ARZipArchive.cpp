/*
 * Walks a zip archive through minizip and hands each entry, fully inflated in memory, to a
 * visitor. Size and count limits are applied before and during inflation, and a running total
 * carries over from entry to entry. The name helpers are not called by the walk, so a visitor that
 * turns names into paths or log text has to apply them itself.
 */
#include "ar/engine/ARZipArchive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <memory>

namespace zm::ar {

namespace {

constexpr const char* kDomain = "ar.zip";

fnd::Error fileError(int code, std::string message) {
    return fnd::makeError(kDomain, code, std::move(message));
}

// Lets a unique_ptr own the minizip handle, so that every early return closes the archive.
struct ZipCloser {
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};

} // namespace

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there and count as
// below 0x20.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

} // namespace

std::string arZipPrintableName(std::string name) {
    std::replace_if(name.begin(), name.end(), isControl, '?');
    return name;
}

bool arZipEntryNameIsSafe(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    if (std::any_of(name.begin(), name.end(), isControl))
        return false;
    // Whole path components are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

fnd::Status arZipForEachEntry(const std::filesystem::path& archive,
                              const std::function<bool(const ARZipEntry&)>& visit, const ARZipLimits& limits) {
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(archive.c_str()));
    if (!zip)
        return fileError(4, "not a readable zip archive: " + archive.filename().string());
    const std::string archiveName = archive.filename().string();
    unzFile file = static_cast<unzFile>(zip.get());
    int status = unzGoToFirstFile(file);
    if (status == UNZ_END_OF_LIST_OF_FILE)
        return fnd::Status::success();
    uint64_t entries = 0;
    uint64_t totalBytes = 0;
    while (status == UNZ_OK) {
        if (++entries > limits.entries)
            return fileError(6, "more than " + std::to_string(limits.entries) + " entries in " + archiveName);
        unz_file_info64 info{};
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(file, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fileError(5, "unreadable entry in " + archiveName);
        // The subtraction cannot wrap, because each entry added to the total was at most what was
        // left. With the default limits a first entry may take 256 MiB; after one of 200 MiB the
        // next may take 56 MiB.
        const uint64_t allowed = std::min(limits.entryBytes, limits.totalBytes - totalBytes);
        if (info.uncompressed_size > allowed)
            return fileError(5, "entry too large in " + archiveName);
        ARZipEntry entry;
        // A name longer than the buffer is left empty, which no caller accepts as a file name.
        if (info.size_filename < sizeof(name))
            entry.name.assign(name, info.size_filename);
        if (unzOpenCurrentFile(file) != UNZ_OK)
            return fileError(5, "unreadable entry in " + archiveName);
        // The buffer grows with what is inflated; the declared size only bounds it.
        bool failed = false;
        char chunk[64 * 1024];
        for (;;) {
            const int got = unzReadCurrentFile(file, chunk, sizeof chunk);
            if (got < 0 || entry.bytes.size() + static_cast<size_t>(got) > info.uncompressed_size) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            entry.bytes.append(chunk, static_cast<size_t>(got));
        }
        // Closing checks the CRC once the whole entry was read.
        if (unzCloseCurrentFile(file) != UNZ_OK || failed || entry.bytes.size() != info.uncompressed_size)
            return fileError(5, "unreadable entry in " + archiveName);
        totalBytes += entry.bytes.size();
        // The visitor stopping the walk counts as success. The entry is destroyed at the end of
        // the iteration, so a visitor must copy or move out what it wants to keep.
        if (!visit(entry))
            return fnd::Status::success();
        status = unzGoToNextFile(file);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return fileError(5, "damaged archive " + archiveName);
    return fnd::Status::success();
}

} // namespace zm::ar
