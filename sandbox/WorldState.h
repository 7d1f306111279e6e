#pragma once
// What people did in the sandbox, by store and account: the carts and favourites, the address books, the
// bought trades and payments, and what the lottery service remembers. Kept in memory for the life of the server and, once it is given a data folder, in the file
// "world.json" there, so that a sandbox started again on that folder goes on where the last one ended. Each
// store reads an account's part the first time the account asks and writes it after every change; an
// account without a part is seeded from the fixtures as before. The file is written whole and atomically.
// Thread-safe.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>

namespace zm::sandbox {

inline constexpr const char* kWorldFileName = "world.json";

class WorldState {
public:
    // Reads the folder's file (a missing file is an empty world) and writes there from now on; an error,
    // keeping nothing, when the folder cannot be made or its file is not a world's JSON object.
    fnd::Status keepIn(const std::string& folder);
    const std::string& folder() const { return m_folder; }

    // The account's part of the store, none when the world has none.
    std::optional<fnd::Value> part(const std::string& store, const std::string& account) const;
    // Replaces it, and writes the file when the world is kept in a folder (a failure is logged: the sandbox
    // goes on in memory).
    void setPart(const std::string& store, const std::string& account, fnd::Value value);

private:
    mutable std::mutex m_mutex;
    std::string m_folder;
    fnd::Value m_world = fnd::Value::dictionary();
};

}  // namespace zm::sandbox
