/*
 * Keeps one double in a shared file mapping, so a store in one process reaches a load in another.
 */
#include "app/SharedClockJumps.h"

#include <atomic>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zm::app {

std::shared_ptr<SharedClockJumps> SharedClockJumps::open(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return nullptr;
    struct stat status {};
    // Touching a mapped page that lies wholly past the file's end raises SIGBUS, so an empty file
    // is extended first; the added zero bytes read as 0.0.
    const bool sized = ::fstat(file, &status) == 0 &&
                       (status.st_size >= static_cast<off_t>(sizeof(double)) || ::ftruncate(file, sizeof(double)) == 0);
    // The mapping outlives the descriptor, so the file is closed on success and failure alike.
    void* mapped = sized ? ::mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0) : MAP_FAILED;
    ::close(file);
    if (mapped == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<SharedClockJumps>(new SharedClockJumps(static_cast<double*>(mapped)));
}

SharedClockJumps::~SharedClockJumps() { ::munmap(m_mapped, sizeof(double)); }

double SharedClockJumps::load() const { return std::atomic_ref<double>(*m_mapped).load(); }

void SharedClockJumps::store(double seconds) { std::atomic_ref<double>(*m_mapped).store(seconds); }

}  // namespace zm::app
