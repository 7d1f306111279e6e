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

struct ZipCloser {
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};

} // namespace

bool arZipEntryNameIsSafe(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return false;
    }
    for (const auto& part : std::filesystem::path(name)) {
        if (part == "..")
            return false;
    }
    return true;
}

fnd::Status arZipForEachEntry(const std::filesystem::path& archive,
                              const std::function<bool(const ARZipEntry&)>& visit,
                              uint64_t maximumEntrySize) {
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(archive.c_str()));
    if (!zip)
        return fileError(4, "not a readable zip archive: " + archive.filename().string());
    unzFile file = static_cast<unzFile>(zip.get());
    int status = unzGoToFirstFile(file);
    if (status == UNZ_END_OF_LIST_OF_FILE)
        return fnd::Status::success();
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(file, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return fileError(5, "unreadable entry in " + archive.filename().string());
        }
        if (info.uncompressed_size > maximumEntrySize) {
            return fileError(5, "entry too large in " + archive.filename().string());
        }
        ARZipEntry entry;
        // A name longer than the buffer is left empty, which no caller accepts as a file name.
        if (info.size_filename < sizeof(name))
            entry.name.assign(name, info.size_filename);
        entry.bytes.resize(static_cast<size_t>(info.uncompressed_size));
        if (unzOpenCurrentFile(file) != UNZ_OK)
            return fileError(5, "unreadable entry in " + archive.filename().string());
        size_t done = 0;
        bool failed = false;
        while (done < entry.bytes.size()) {
            const size_t chunk = std::min<size_t>(entry.bytes.size() - done, size_t{1} << 30);
            const int got = unzReadCurrentFile(file, entry.bytes.data() + done, static_cast<unsigned>(chunk));
            if (got <= 0) {
                failed = true;
                break;
            }
            done += static_cast<size_t>(got);
        }
        // Closing checks the CRC once the whole entry was read.
        if (unzCloseCurrentFile(file) != UNZ_OK || failed) {
            return fileError(5, "unreadable entry in " + archive.filename().string());
        }
        if (!visit(entry))
            return fnd::Status::success();
        status = unzGoToNextFile(file);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return fileError(5, "damaged archive " + archive.filename().string());
    return fnd::Status::success();
}

} // namespace zm::ar
