/*
 * Keeps a process-wide, mutex-guarded table of factories by name, and builds an object graph by
 * running the factory found under the requested name.
 */
#include "platform/ui/InterfaceFile.h"

#include <map>
#include <mutex>

namespace ui {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, InterfaceFile::Factory> factories;
};

Registry& registry() {
    // Built on first use, so factories can be registered even during static initialisation.
    static Registry instance;
    return instance;
}

}  // namespace

void InterfaceFile::registerFactory(const std::string& name, Factory factory) {
    std::lock_guard lock(registry().mutex);
    registry().factories[name] = std::move(factory);
}

void InterfaceFile::unregisterFactory(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    registry().factories.erase(name);
}

bool InterfaceFile::exists(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    return registry().factories.count(name) > 0;
}

std::optional<InterfaceObjects> InterfaceFile::load(const std::string& name, rt::Object* owner) {
    Factory factory;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().factories.find(name);
        if (it == registry().factories.end())
            return std::nullopt;
        // Copied under the lock, so the factory stays valid if another thread, or the factory
        // itself, replaces or unregisters that name during the call.
        factory = it->second;
    }
    // The factory runs outside the lock: it may load other files.
    return factory(owner);
}

}  // namespace ui
