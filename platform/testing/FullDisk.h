#pragma once
// A disk that has no room left, as SQLite sees it: while a FullDisk lives, files that connections opened
// from then on cannot grow (a write past a file's end answers SQLITE_FULL, or SQLITE_IOERR_WRITE in the
// I/O-error mode); writes within a file still go through, as on a real full disk. It wraps the process's
// default SQLite file system and stands in as the default until it goes. One at a time.

namespace zmtest {

class FullDisk {
public:
    enum class Failure { Full, IoError };
    explicit FullDisk(Failure failure = Failure::Full);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Writes refused so far.
    int refusedWrites() const;
};

}  // namespace zmtest
