# Every third-party library comes from a Debian package (scripts/setup installs them).
# Each is exposed as an imported target named zm::dep::<name>; modules link what they use.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(zm_pkg name)
  pkg_check_modules(ZM_PKG_${name} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(zm::dep::${name} ALIAS PkgConfig::ZM_PKG_${name})
endfunction()

zm_pkg(openssl openssl)
zm_pkg(zlib zlib)
zm_pkg(curl libcurl)
zm_pkg(icu icu-uc icu-i18n)
zm_pkg(plist libplist-2.0)
zm_pkg(sqlite sqlite3)
zm_pkg(xml2 libxml-2.0)
zm_pkg(minizip minizip)
zm_pkg(png libpng)
zm_pkg(jpeg libjpeg)
zm_pkg(gif libgif)
zm_pkg(egl egl)
zm_pkg(glesv1 glesv1_cm)
zm_pkg(amrnb opencore-amrnb)
zm_pkg(amrwb opencore-amrwb)
zm_pkg(eigen eigen3)
zm_pkg(httplib cpp-httplib)
zm_pkg(cairo cairo cairo-ft)
zm_pkg(freetype freetype2)
zm_pkg(fontconfig fontconfig)
zm_pkg(harfbuzz harfbuzz)
zm_pkg(sdl2 sdl2)
# SDL's flags define _REENTRANT, a switch glibc no longer needs (g++ defines _GNU_SOURCE, which covers it); left
# out so that the targets using SDL can use the shared precompiled headers, which GCC refuses under another macro.
get_target_property(zm_sdl2_options PkgConfig::ZM_PKG_sdl2 INTERFACE_COMPILE_OPTIONS)
list(REMOVE_ITEM zm_sdl2_options -D_REENTRANT)
set_target_properties(PkgConfig::ZM_PKG_sdl2 PROPERTIES INTERFACE_COMPILE_OPTIONS "${zm_sdl2_options}")
# zm_pkg_headers(<name>): zm::dep::<name>_headers, the include folders of a library that its module loads at
# first use (platform/foundation/LazyLibrary.h) instead of linking it, so a program that never uses it maps none
# of it. The desktop window loads SDL (with it come the sound and Wayland libraries), the HTTP transfer libcurl
# (Kerberos, LDAP, SSH and more), voice messages the AMR codec, canvases cairo (pixman and the X11 client
# libraries), the first text measured FreeType and fontconfig, the first colour emoji HarfBuzz, cookies the
# public suffix list (libidn2, libunistring), HTML text gumbo, GL contexts EGL and OpenGL ES, pictures their codecs, property lists libplist, XML documents libxml2 (liblzma),
# digests, ciphers and random bytes the crypto library, stores and the city database SQLite, dates, collation,
# encodings and regular expressions ICU (its C functions; the tests and tools that use its C++ API still link it).
function(zm_pkg_headers name)
  add_library(zm_dep_${name}_headers INTERFACE)
  target_include_directories(zm_dep_${name}_headers SYSTEM INTERFACE ${ZM_PKG_${name}_INCLUDE_DIRS})
  add_library(zm::dep::${name}_headers ALIAS zm_dep_${name}_headers)
endfunction()
zm_pkg_headers(sdl2)
zm_pkg_headers(curl)
zm_pkg_headers(amrnb)
zm_pkg_headers(cairo)
zm_pkg_headers(freetype)
zm_pkg_headers(fontconfig)
zm_pkg_headers(harfbuzz)
zm_pkg_headers(egl)
zm_pkg_headers(glesv1)
zm_pkg_headers(png)
zm_pkg_headers(jpeg)
zm_pkg_headers(gif)
zm_pkg_headers(plist)
zm_pkg_headers(xml2)
zm_pkg_headers(openssl)
zm_pkg_headers(sqlite)
zm_pkg_headers(icu)
# The Chinese keyboard's pinyin engine, linked from its static archive (nothing of it is mapped before a Chinese
# keyboard asks), and the dictionary its package installs. Its headers have generic names (sync.h, ngram.h): only
# the one source that talks to it sees them (platform/ui/CMakeLists.txt).
pkg_check_modules(ZM_PKG_googlepinyin REQUIRED googlepinyin)
find_library(ZM_GOOGLEPINYIN_ARCHIVE libgooglepinyin.a HINTS ${ZM_PKG_googlepinyin_LIBDIR} REQUIRED)
set(ZM_PINYIN_INCLUDE_DIRS ${ZM_PKG_googlepinyin_INCLUDE_DIRS})
set(ZM_PINYIN_DICTIONARY ${ZM_PKG_googlepinyin_LIBDIR}/googlepinyin/data/dict_pinyin.dat)
zm_pkg(gumbo gumbo)
zm_pkg(psl libpsl)
zm_pkg_headers(gumbo)
zm_pkg_headers(psl)

# Duktape is compiled here from the sources its Debian package (duktape-dev) ships, because the packaged
# library is built without the execution time-out check that stops a runaway page script. Settings are
# added to the packaged configuration (cmake/duktape/duk_config.h.in): that check, and C++ exceptions for
# script errors (compiled as C++), so that an error thrown through our bindings unwinds their C++ objects
# instead of jumping over them. Like the other third-party libraries it is built without the sanitizers.
set(ZM_DUKTAPE_SOURCE_DIR /usr/share/duktape)
if(NOT EXISTS ${ZM_DUKTAPE_SOURCE_DIR}/duktape.c)
  message(FATAL_ERROR "Duktape sources are missing (Debian duktape-dev): run scripts/setup")
endif()
set(ZM_DUKTAPE_BUILD_DIR ${CMAKE_BINARY_DIR}/duktape)
# The library fixes in its source a few limits that a page could turn against the main loop; the copy takes
# ours from the configuration: the step limit of one regular-expression match (a backtracking pattern ran
# for seconds without a time-out check), the instructions between two time-out checks, and the length of
# string hashed whole (a sampled hash let strings differing only between the samples collide, so each new
# string compared itself with all the others inside one instruction).
file(READ ${ZM_DUKTAPE_SOURCE_DIR}/duktape.c zm_duktape_source)
foreach(zm_duktape_patch
    "#define DUK_RE_EXECUTE_STEPS_LIMIT 1000000000L /* 1e9 */|#define DUK_RE_EXECUTE_STEPS_LIMIT ZM_DUK_RE_EXECUTE_STEPS_LIMIT"
    "#define DUK_HTHREAD_INTCTR_DEFAULT (256L * 1024L)|#define DUK_HTHREAD_INTCTR_DEFAULT ZM_DUK_INTERRUPT_INTERVAL"
    "#define DUK__STRHASH_SHORTSTRING  4096L|#define DUK__STRHASH_SHORTSTRING ZM_DUK_STRHASH_WHOLE_LENGTH")
  string(REPLACE "|" ";" zm_duktape_pair "${zm_duktape_patch}")
  list(GET zm_duktape_pair 0 zm_duktape_from)
  list(GET zm_duktape_pair 1 zm_duktape_to)
  string(FIND "${zm_duktape_source}" "${zm_duktape_from}" zm_duktape_at)
  if(zm_duktape_at EQUAL -1)
    message(FATAL_ERROR "The Duktape sources no longer hold \"${zm_duktape_from}\"")
  endif()
  string(REPLACE "${zm_duktape_from}" "${zm_duktape_to}" zm_duktape_source "${zm_duktape_source}")
endforeach()
file(WRITE ${ZM_DUKTAPE_BUILD_DIR}/duktape.cpp.new "${zm_duktape_source}")
configure_file(${ZM_DUKTAPE_BUILD_DIR}/duktape.cpp.new ${ZM_DUKTAPE_BUILD_DIR}/duktape.cpp COPYONLY)
configure_file(${ZM_DUKTAPE_SOURCE_DIR}/duktape.h ${ZM_DUKTAPE_BUILD_DIR}/duktape.h COPYONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/duktape/duk_config.h.in ${ZM_DUKTAPE_BUILD_DIR}/duk_config.h @ONLY)
add_library(zm_dep_duktape STATIC ${ZM_DUKTAPE_BUILD_DIR}/duktape.cpp)
set_property(TARGET zm_dep_duktape PROPERTY COMPILE_OPTIONS -O2 -w)
set_property(TARGET zm_dep_duktape PROPERTY POSITION_INDEPENDENT_CODE ON)
target_include_directories(zm_dep_duktape SYSTEM PUBLIC ${ZM_DUKTAPE_BUILD_DIR})
target_link_libraries(zm_dep_duktape PUBLIC m)
add_library(zm::dep::duktape ALIAS zm_dep_duktape)

find_package(nlohmann_json 3 REQUIRED)
add_library(zm::dep::json ALIAS nlohmann_json::nlohmann_json)
find_package(ZXing REQUIRED)
add_library(zm::dep::zxing ALIAS ZXing::ZXing)
# The scanner engine builds against ZXing's headers and loads the library with its first QR grid; its tests and
# benchmarks call the library directly too.
add_library(zm_dep_zxing_headers INTERFACE)
target_include_directories(zm_dep_zxing_headers SYSTEM INTERFACE
                           $<TARGET_PROPERTY:ZXing::ZXing,INTERFACE_INCLUDE_DIRECTORIES>)
add_library(zm::dep::zxing_headers ALIAS zm_dep_zxing_headers)

if(ZM_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(ZM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
