/*
 * Builds the lottery packages in memory and hands out copies of their bytes by name. The first
 * request for a fixtures folder reads its page files, zips three variants through temporary files
 * and adds a plain text in place of a fourth. The result is kept per folder for the life of the
 * process, and later requests only look it up.
 */
#include "sandbox/LotteryPackages.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ZipArchive.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace zm::sandbox {

namespace {

using Packages = std::map<std::string, std::string>;

// The archive is written to a path, so the bytes take a detour through a temporary file. Process
// id and counter keep its name distinct between processes and calls, and it is removed whether or
// not writing succeeded.
std::optional<std::string> zipBytes(const std::vector<fnd::ZipEntry>& entries) {
    static std::atomic<int> counter{0};
    const auto path = std::filesystem::temp_directory_path() /
                      ("zm-sandbox-package-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".zip");
    std::optional<std::string> bytes;
    if (fnd::zipWriteArchive(path, entries).ok()) {
        if (auto read = fnd::readFile(path.string()); read.ok())
            bytes = std::move(*read);
    }
    // With an error code, a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return bytes;
}

// All or nothing: one unreadable page file or failed archive leaves the folder without packages.
std::optional<Packages> build(const std::string& fixturesFolder) {
    const std::string pageFolder = fnd::Paths::join(fnd::Paths::join(fixturesFolder, "lottery"), "order_page");
    const auto names = fnd::contentsOfDirectory(pageFolder);
    if (!names.ok())
        return std::nullopt;
    std::vector<fnd::ZipEntry> page;
    for (const std::string& name : *names) {
        auto bytes = fnd::readFile(fnd::Paths::join(pageFolder, name));
        if (!bytes.ok())
            return std::nullopt;
        page.push_back({name, std::move(*bytes), false});
    }
    std::vector<fnd::ZipEntry> escaping = page;
    escaping.push_back({"../outside.html", "<html>outside</html>", false});
    // The last field marks a symbolic link, so the second holds its target, not page text.
    const std::vector<fnd::ZipEntry> link{{"orderDetail.html", "/etc/hostname", true}};

    Packages packages;
    for (const auto& [name, entries] : {std::pair{kOrderPagesPackage, page}, std::pair{kEscapingPackage, escaping},
                                        std::pair{kLinkPackage, link}}) {
        auto bytes = zipBytes(entries);
        if (!bytes)
            return std::nullopt;
        packages[name] = std::move(*bytes);
    }
    packages[kNotZipPackage] = "this is not a zip archive\n";
    return packages;
}

}  // namespace

std::optional<std::string> lotteryPackage(const std::string& fixturesFolder, const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<Packages>> built;
    // Held during the build too, so simultaneous first requests build once.
    std::lock_guard lock(mutex);
    auto found = built.find(fixturesFolder);
    // A failed build is stored as well and is not tried again.
    if (found == built.end())
        found = built.emplace(fixturesFolder, build(fixturesFolder)).first;
    if (!found->second)
        return std::nullopt;
    const auto package = found->second->find(name);
    return package == found->second->end() ? std::nullopt : std::optional<std::string>(package->second);
}

}  // namespace zm::sandbox
