#pragma once
// Interface files: named code factories that build a graph of objects (views, controllers, other runtime
// objects) and fill the outlets of an owner, as the phone loads its interface files.

#include "platform/runtime/Object.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

// The top-level objects of a loaded file, in the file's order within each kind.
struct InterfaceObjects {
    std::vector<Ref<View>> views;
    std::vector<Ref<ViewController>> controllers;
    std::vector<Ref<rt::Object>> objects;  // other top-level objects (delegates, models)

    // The first top-level object of type T, checking controllers, then views, then objects.
    template <class T>
    Ref<T> first() const {
        for (auto& c : controllers)
            if (auto t = std::dynamic_pointer_cast<T>(c))
                return t;
        for (auto& v : views)
            if (auto t = std::dynamic_pointer_cast<T>(v))
                return t;
        for (auto& o : objects)
            if (auto t = std::dynamic_pointer_cast<T>(o))
                return t;
        return nullptr;
    }
};

class InterfaceFile {
public:
    // Builds the graph; owner (which may be null) gets its outlets filled by the factory.
    using Factory = std::function<InterfaceObjects(rt::Object* owner)>;

    // Registers (or replaces) the factory of a file name.
    static void registerFactory(const std::string& name, Factory factory);
    static void unregisterFactory(const std::string& name);
    static bool exists(const std::string& name);
    // None when no factory has that name.
    static std::optional<InterfaceObjects> load(const std::string& name, rt::Object* owner = nullptr);
};

}  // namespace ui
