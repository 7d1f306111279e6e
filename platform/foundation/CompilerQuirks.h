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
