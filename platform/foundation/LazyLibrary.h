#pragma once
// Shared libraries loaded at their first use: a process that never needs one maps neither it nor the libraries
// it brings, and the dynamic loader looks none of their symbols up at start. The module builds against the
// library's headers only; its code names the functions it calls in an X-macro list and calls them through the
// table ZM_LAZY_LIBRARY declares:
//
//   #define ZM_AMR_FUNCTIONS(X) X(Decoder_Interface_init) X(Decoder_Interface_Decode) X(Decoder_Interface_exit)
//   ZM_LAZY_LIBRARY(Amr, "libopencore-amrnb.so.0", ZM_AMR_FUNCTIONS)
//
// declares `struct Amr` (a pointer of the function's own type per name), `fnd::Result<const Amr*> loadAmr()`,
// which opens the library and binds every function on its first call and answers the same table (or the same
// error, domain "fnd.library") after, and `const Amr* findAmr()`, the table or null (the error said once on
// standard error). Names are taken after macro expansion, so headers that rename their functions (ICU's
// versioned names) bind the renamed symbol; a data symbol becomes a pointer to it.

#include "platform/foundation/Result.h"

#include <cstdio>
#include <functional>
#include <utility>

namespace fnd {

// Opens a library by its file name (RTLD_NOW | RTLD_LOCAL), kept until exit; the error says why it cannot be.
Result<void*> openLazyLibrary(const char* fileName);
// The address of `symbol` in a library `openLazyLibrary` opened; the error names both.
Result<void*> lazyLibrarySymbol(void* library, const char* fileName, const char* symbol);

// A launch's first loads go before loads its first frame does not need. The dynamic loader does one load at a
// time, and a thread's first touch of a loaded library's thread-local data waits for the load under way too, so
// a long chain loaded early (the HTTP library brings some twenty libraries) would hold up every library the
// first frame waits for. While a FirstLoads object lives, awaitFirstLoads() waits on other threads than the
// main thread (what it asks for it needs now); with none (a process without a launch warm-up, or once the
// warm-up's loads are done, whether or not they worked) it returns at once.
class FirstLoads {
public:
    FirstLoads();
    ~FirstLoads() { release(); }
    FirstLoads(FirstLoads&& other) noexcept : m_held(std::exchange(other.m_held, false)) {}
    FirstLoads& operator=(FirstLoads&&) = delete;
    FirstLoads(const FirstLoads&) = delete;
    FirstLoads& operator=(const FirstLoads&) = delete;

    // The loads are done: waiting loads go now (once; the destructor does it otherwise).
    void release();

private:
    bool m_held = true;
};

// Before a load the first frame does not need.
void awaitFirstLoads();
// Main-thread work that would load what the first frame does not need (a request's signature and timestamp):
// runs now when no FirstLoads is held, or else on the main loop once the last is released, in the order asked.
void afterFirstLoads(std::function<void()> job);

template <class Table>
const Table* lazyLibraryOrNull(const Result<const Table*>& loaded) {
    if (loaded)
        return *loaded;
    std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
    return nullptr;
}

}  // namespace fnd

#define ZM_LAZY_LIBRARY_QUOTE(text) #text
#define ZM_LAZY_LIBRARY_NAME(function) ZM_LAZY_LIBRARY_QUOTE(function)
#define ZM_LAZY_LIBRARY_MEMBER(function) decltype(&::function) function = nullptr;
#define ZM_LAZY_LIBRARY_BIND(function)                                                                              \
    if (auto address = fnd::lazyLibrarySymbol(*zmLibrary, zmLibraryFile, ZM_LAZY_LIBRARY_NAME(function)); !address) \
        return address.error();                                                                                     \
    else                                                                                                            \
        zmTable.function = reinterpret_cast<decltype(zmTable.function)>(*address);

// A table several files share: ZM_LAZY_LIBRARY_DECLARE in a header declares the table and its two functions,
// ZM_LAZY_LIBRARY_DEFINE in one source file defines the functions.
#define ZM_LAZY_LIBRARY_DECLARE(Table, FUNCTIONS)                                                                   \
    struct Table {                                                                                                  \
        FUNCTIONS(ZM_LAZY_LIBRARY_MEMBER)                                                                           \
    };                                                                                                              \
    [[maybe_unused]] fnd::Result<const Table*> load##Table();                                                       \
    [[maybe_unused]] const Table* find##Table();

#define ZM_LAZY_LIBRARY_DEFINE(Table, fileName, FUNCTIONS)                                                          \
    fnd::Result<const Table*> load##Table() {                                                                       \
        /* Never destroyed: worker threads may still call the library while the process's statics go. */         \
        static const auto* const loaded = new fnd::Result<const Table*>([]() -> fnd::Result<const Table*> {         \
            const char* const zmLibraryFile = fileName;                                                             \
            const auto zmLibrary = fnd::openLazyLibrary(zmLibraryFile);                                             \
            if (!zmLibrary)                                                                                         \
                return zmLibrary.error();                                                                           \
            static Table zmTable;                                                                                   \
            FUNCTIONS(ZM_LAZY_LIBRARY_BIND)                                                                         \
            return &zmTable;                                                                                        \
        }());                                                                                                       \
        return *loaded;                                                                                             \
    }                                                                                                               \
    const Table* find##Table() {                                                                                    \
        static const Table* const table = fnd::lazyLibraryOrNull(load##Table());                                    \
        return table;                                                                                               \
    }

#define ZM_LAZY_LIBRARY(Table, fileName, FUNCTIONS)                                                                 \
    ZM_LAZY_LIBRARY_DECLARE(Table, FUNCTIONS)                                                                       \
    ZM_LAZY_LIBRARY_DEFINE(Table, fileName, FUNCTIONS)
