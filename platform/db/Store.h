#pragma once
// One store file opened with one model. The file's PRAGMA user_version is the model version it was written
// with. Opening a file of an older version adds what the model has and the file lacks (tables, columns,
// link tables, indexes, unique indexes with the rows that break them folded into the first) in one
// transaction and stamps the new version. Only a file that is damaged, not a database, of a newer version
// or of a schema the model cannot be added to is replaced: it is moved aside with its -wal and -shm files
// ("<path>.corrupt-<n>", never deleted) and an empty one is made. Any other failure (a full disk, an I/O
// error, a file in use) opens nothing and leaves every byte where it was. The file is made 0600 and runs in
// WAL mode; each context opens a connection of its own with a busy time-out.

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
    kStoreCannotMigrate = 5,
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
    // Where the replaced file went.
    const std::optional<std::string>& movedAsideTo() const { return m_movedAsideTo; }
    // Whether an error of open() means the disk is full or will not be written (the file is kept).
    static bool meansStorageFull(const fnd::Error& error);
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
    std::optional<std::string> m_movedAsideTo;
    std::uint64_t m_identity = 0;
};

}  // namespace db
