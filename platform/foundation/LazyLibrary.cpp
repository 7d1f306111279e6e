#include "platform/foundation/LazyLibrary.h"

#include <dlfcn.h>

#include <string>

namespace fnd {

Result<void*> openLazyLibrary(const char* fileName) {
    if (void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
        return library;
    const char* reason = dlerror();
    return makeError("fnd.library", 1, std::string("cannot load ") + fileName + ": " + (reason ? reason : "unknown"));
}

Result<void*> lazyLibrarySymbol(void* library, const char* fileName, const char* symbol) {
    if (void* address = dlsym(library, symbol))
        return address;
    return makeError("fnd.library", 2, std::string(fileName) + " lacks " + symbol);
}

}  // namespace fnd
