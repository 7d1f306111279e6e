/*
 * Numbers objects from 1 up; the atomic increment keeps numbers unique across threads.
 */
#include "core/ZMObject.h"

#include <atomic>

namespace zm {
namespace {
std::atomic<std::uint64_t> g_objectCounter{0};
}

ZMObject::ZMObject() : m_number(++g_objectCounter) {}

}  // namespace zm
