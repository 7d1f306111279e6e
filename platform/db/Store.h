#pragma once
// One store file opened with one model. The file's PRAGMA user_version is the model version it was written
// with. Opening a file of an older version adds what the model has and the file lacks (tables, columns,
// link tables, indexes) in one transaction and stamps the new version; a file of a newer version, one that
// fails its integrity check or its upgrade, or one that is not a database is deleted with its -wal and -shm
// files and created empty. The file is made 0600 and runs in WAL mode; each context opens a connection of
// its own with a busy time-out.

#include "platform/db/Model.h"
#include "platform/foundation/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace db {

class Connection;

enum StoreErrorCode {
    kStoreModelNotFinished = 1,
    kStoreNewerVersion = 2,
    kStoreIntegrityFailed = 3,
    kStoreFileFailed = 4,
};

struct StoreOptions {
    int busyTimeoutMs = 5000;
};

class Store {
public:
    static fnd::Result<std::shared_ptr<Store>> open(const std::string& path, std::shared_ptr<const Model> model,
                                                    StoreOptions options = {});
    ~Store();

    const std::string& path() const { return m_path; }
    const Model& model() const { return *m_model; }
    const std::shared_ptr<const Model>& sharedModel() const { return m_model; }
    // Why the file found at the path was replaced by an empty one; none when it opened as it was.
    const std::optional<fnd::Error>& replacedBecause() const { return m_replacedBecause; }
    // Different for every store opened in the process.
    std::uint64_t identity() const { return m_identity; }

    // A new connection to the file, for a context.
    fnd::Result<std::unique_ptr<Connection>> openConnection() const;

private:
    Store() = default;
    std::string m_path;
    std::shared_ptr<const Model> m_model;
    StoreOptions m_options;
    std::optional<fnd::Error> m_replacedBecause;
    std::uint64_t m_identity = 0;
};

}  // namespace db
