#pragma once
// How far a test clock has jumped, shared between processes through a file of one number that each maps: the
// program under a driver walk writes its jumps as each exchange goes out (its clock never jumps while one is under
// way), the sandbox of the test adds them to the real time it answers by. The world and the phone then live on one
// clock, and a program started later on the same file goes on from there, so the world's time never goes back.

#include <memory>
#include <string>

namespace zm::app {

class SharedClockJumps {
public:
    // Maps the file, made one number long (no jumps yet) when it is shorter; none when it cannot be opened.
    static std::shared_ptr<SharedClockJumps> open(const std::string& path);
    ~SharedClockJumps();
    SharedClockJumps(const SharedClockJumps&) = delete;
    SharedClockJumps& operator=(const SharedClockJumps&) = delete;

    // Seconds the clock has jumped ahead of the real time.
    double load() const;
    void store(double seconds);

private:
    explicit SharedClockJumps(double* mapped) : m_mapped(mapped) {}
    double* m_mapped;
};

}  // namespace zm::app
