/*
 * Holds one JSON object, store by store and account by account, behind a mutex. Until keepIn has
 * succeeded, setPart changes memory alone; afterwards it also rewrites the whole file in that
 * folder.
 */
#include "sandbox/WorldState.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"

namespace zm::sandbox {

fnd::Status WorldState::keepIn(const std::string& folder) {
    if (auto made = fnd::createDirectory(folder); !made)
        return made.error();
    const std::string path = folder + "/" + kWorldFileName;
    fnd::Value world = fnd::Value::dictionary();
    if (fnd::fileExists(path)) {
        auto text = fnd::readFile(path);
        if (!text)
            return text.error();
        auto parsed = fnd::Json::parse(*text);
        // Returning before m_folder is set means that a later setPart cannot overwrite the
        // unreadable file.
        if (!parsed || !parsed->isDictionary())
            return fnd::makeError("sandbox", 5, path + " is not the sandbox's world (a JSON object)");
        world = std::move(*parsed);
    }
    fnd::removeStaleAtomicWriteFiles(folder);
    std::lock_guard lock(m_mutex);
    m_folder = folder;
    m_world = std::move(world);
    return {};
}

std::optional<fnd::Value> WorldState::part(const std::string& store, const std::string& account) const {
    std::lock_guard lock(m_mutex);
    const fnd::Value* found = m_world[store].find(account);
    return found ? std::optional<fnd::Value>(*found) : std::nullopt;
}

void WorldState::setPart(const std::string& store, const std::string& account, fnd::Value value) {
    std::lock_guard lock(m_mutex);
    // Works on a copy of the store's dictionary, so the other accounts' parts survive; a store
    // that is not a dictionary yet starts empty.
    fnd::Value parts = m_world[store].isDictionary() ? m_world[store] : fnd::Value::dictionary();
    parts.set(account, std::move(value));
    m_world.set(store, std::move(parts));
    if (m_folder.empty())
        return;
    // Written with the mutex still held, so that two changes cannot reach the file in the wrong
    // order.
    if (auto written = fnd::writeFileAtomically(m_folder + "/" + kWorldFileName, fnd::Json::write(m_world)); !written)
        fnd::logText(fnd::LogLevel::Warning, "sandbox", "the world was not written: " + written.error().describe());
}

}  // namespace zm::sandbox
