#pragma once
// GCC 12 reports writes outside the storage of std::string and std::vector in library code it inlined into
// a few functions of a release build (-Warray-bounds, -Wstringop-overflow, -Wrestrict over libstdc++'s
// growth and copy paths), which cannot happen there: its known false positives. These bracket exactly
// those functions, so every other place keeps the warnings; other compilers see nothing.

#if defined(__GNUC__) && !defined(__clang__)
#define ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN                                                                  \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Warray-bounds\"")                      \
        _Pragma("GCC diagnostic ignored \"-Wstringop-overflow\"") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define ZM_GCC_LIBRARY_FALSE_POSITIVES_END _Pragma("GCC diagnostic pop")
#else
#define ZM_GCC_LIBRARY_FALSE_POSITIVES_BEGIN
#define ZM_GCC_LIBRARY_FALSE_POSITIVES_END
#endif

// The sanitizer a unit is built with: GCC names it by a macro, clang by a feature. ZM_ADDRESS_SANITIZER and
// ZM_THREAD_SANITIZER are 1 under AddressSanitizer and ThreadSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define ZM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZM_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZM_THREAD_SANITIZER 1
#endif
#endif

// Inlining everything a hot loop calls pays only in an optimised build. Under the sanitizers every callee comes
// along with its checks, and a loop over records nesting other records grew into one function of hundreds of
// kilobytes, which took most of its unit's compile time; there the attribute is left out.
#if defined(ZM_ADDRESS_SANITIZER) || defined(ZM_THREAD_SANITIZER)
#define ZM_FLATTEN_OPTIMISED
#else
#define ZM_FLATTEN_OPTIMISED [[gnu::flatten]]
#endif
