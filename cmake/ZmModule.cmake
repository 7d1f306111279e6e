# zm_module(<target> LAYER <platform|core|models|shell|feature> [DEPS <targets>...] [LIBS <libs>...])
#
# Declares one static library from the *.cpp files of the current folder (not tests/ or fuzz/).
# DEPS are other zm modules; the layering rule is checked here:
#   platform <- core <- models <- shell <- feature
# A module may depend on a lower layer, a platform module on another platform module, and a feature
# module only on modules of its own feature folder (messaging/services on messaging/core, say).
# LIBS are third-party targets (zm::dep::...), linked PRIVATE unless listed under PUBLIC_LIBS.
set(ZM_LAYER_RANK_platform 0)
set(ZM_LAYER_RANK_core 1)
set(ZM_LAYER_RANK_models 2)
set(ZM_LAYER_RANK_shell 3)
set(ZM_LAYER_RANK_feature 4)

# Precompiled headers, each compiled once and reused by every target of its kind: the standard library for the
# module libraries, GoogleTest and gmock on top of it for the test programs. A header compiled per target would cost
# about what it saves in a target's unit; shared, it saves parsing these headers in every unit. The
# users' flags match the donor's, and GCC checks this: a target whose flags differ parses the headers itself.
set(ZM_PCH_STANDARD <algorithm> <array> <atomic> <cctype> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
    <cstdio> <cstdlib> <cstring> <deque> <functional> <limits> <map> <memory> <mutex> <optional> <set>
    <span> <string> <string_view> <thread> <unordered_map> <utility> <vector>)

# Test code (test programs and their support libraries) is compiled without optimisation: most of a test file's
# compile time went into optimising GoogleTest's expanded assertions and fixtures, and the code under test, the
# module libraries, keeps the build type's flags. The sanitizers stay on for both, but for UBSan's dynamic type and
# pointer wrap checks in test code (about 12% of a test unit's compile time): the code under test keeps them.
set(ZM_TEST_CODE_OPTIONS -O0)
if(ZM_SANITIZE)
  list(APPEND ZM_TEST_CODE_OPTIONS -fno-sanitize=vptr,pointer-overflow)
endif()

# zm_test_code(<target>): marks a target as test code.
function(zm_test_code target)
  target_compile_options(${target} PRIVATE ${ZM_TEST_CODE_OPTIONS})
  set_target_properties(${target} PROPERTIES ZM_TEST_CODE ON)
endfunction()

# The test build (scripts/test) compiles the libraries at -O0; the modules below are -O1 there because their tests
# spend their time in them (image decoding, frame scanning, feature detection, rendering). Optimising the other
# libraries (-Og about 1.2x -O0 a unit, -O1 1.7x) cost compile time and gained the suite nothing.
set(ZM_OPTIMISED_MODULES zm_platform_graphics zm_platform_media zm_scanner_engine zm_ar_engine zm_ar_render)
set(ZM_OPTIMISED_OPTIONS $<$<CONFIG:Debug>:-O1>)
# Their memory checks stay inline: pixel loops spent a tenth of the suite calling the checks.
if(ZM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZM_OPTIMISED_OPTIONS --param=asan-instrumentation-with-call-threshold=7000)
elseif(ZM_SANITIZE)
  list(APPEND ZM_OPTIMISED_OPTIONS -fno-sanitize-address-outline-instrumentation)
endif()

# zm_optimised(<target>): gives a target the optimised modules' flags.
function(zm_optimised target)
  target_compile_options(${target} PRIVATE ${ZM_OPTIMISED_OPTIONS})
  set_target_properties(${target} PROPERTIES ZM_OPTIMISED ON)
endfunction()

# zm_optimised_sources(<files>...): single files of an unoptimised target that tests spend their time in (a
# pixel-by-pixel frame maker, a character-by-character markup pass) get the optimised modules' flags, each as a
# unit of its own and without the shared unoptimised precompiled header. Call it before the target is declared:
# declaring it merges the other files into one unit.
function(zm_optimised_sources)
  set_source_files_properties(${ARGN} PROPERTIES
    COMPILE_OPTIONS "${ZM_OPTIMISED_OPTIONS}" SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# zm_pch_donor(<name> HEADERS <headers>... [LIBS <libs>...] [TEST_CODE] [OPTIMISED]): the target that compiles one
# shared precompiled header; TEST_CODE or OPTIMISED compiles it with those targets' flags, which its users match.
function(zm_pch_donor name)
  cmake_parse_arguments(P "TEST_CODE;OPTIMISED" "" "HEADERS;LIBS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the shared precompiled header; no code of its own.\n")
  add_library(${name} OBJECT ${source})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
  target_link_libraries(${name} PRIVATE ${P_LIBS} Threads::Threads)
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
  # Writes <header>.gch.sum, by which the compiler cache knows the header in every checkout (see the script).
  set(launcher ${PROJECT_SOURCE_DIR}/cmake/CompilePch.sh ${PROJECT_SOURCE_DIR} ${CMAKE_CXX_COMPILER_LAUNCHER})
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  if(P_TEST_CODE)
    zm_test_code(${name})
  endif()
  if(P_OPTIMISED)
    zm_optimised(${name})
  endif()
  # clang records the headers' times in the header it compiles and refuses it when a header is newer, as it is in a
  # fresh clone served from the compiler cache.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# Libraries share theirs only in unity builds: in single-file builds the compiler cache, shared across checkouts,
# matters more, and it cannot share objects built against a precompiled header of another checkout. The fuzz build
# has none: it compiles a few libraries, and clang parses a unit's standard headers in about a second.
if(ZM_UNITY AND NOT ZM_BUILD_FUZZ)
  set(ZM_SHARED_LIBRARY_PCH ON)
  zm_pch_donor(zm_pch_libraries HEADERS ${ZM_PCH_STANDARD})
  zm_pch_donor(zm_pch_optimised HEADERS ${ZM_PCH_STANDARD} OPTIMISED)
endif()
if(ZM_BUILD_TESTS)
  zm_pch_donor(zm_pch_tests HEADERS <gtest/gtest.h> <gmock/gmock.h> ${ZM_PCH_STANDARD} LIBS GTest::gtest GTest::gmock
               TEST_CODE)
endif()

# zm_unity(<target>): when ZM_UNITY is on, compiles the target's .cpp files as one unit (unity_<target>.cxx), with
# the libraries' shared precompiled header. Most of a file's compile time went into parsing the same headers and
# compiling the same inline code again; one unit per target does that once. Names at file scope outside a named
# namespace must therefore be unique per target. The unit includes the files by their path in the repository
# (found through the include path), so its text is the same in every checkout and the compiler cache, whose base
# directory is the checkout, serves it to another checkout (a CI clone) as well; paths of the checkout come from
# zm_checkout_path(). Files outside the repository (generated ones) and files marked SKIP_UNITY_BUILD_INCLUSION
# stay units of their own.
function(zm_unity target)
  if(NOT ZM_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(text "// Generated: the source files of ${target}, compiled as one unit.\n")
  set(merged "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_repository)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
    get_source_file_property(own_unit ${path} SKIP_UNITY_BUILD_INCLUSION)
    if(path MATCHES "\\.cpp$" AND in_repository AND NOT generated AND NOT own_unit)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      string(APPEND text "#include \"${relative}\"\n")
      list(APPEND merged ${path})
    endif()
  endforeach()
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/unity_${target}.cxx)
  file(CONFIGURE OUTPUT ${unit} CONTENT "${text}")
  # The merged files count as headers to the compiler, which then warns about a class whose members use a type of
  # the file's unnamed namespace; that only matters for a header shared by several units, never for this one.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${unit} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  set_source_files_properties(${merged} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${unit})
  get_target_property(test_code ${target} ZM_TEST_CODE)
  if(test_code)
    target_precompile_headers(${target} REUSE_FROM zm_pch_tests)
  elseif(ZM_SHARED_LIBRARY_PCH)
    # Given once every target is declared (zm_share_library_pch()): whether it matches depends on its flags.
    set_property(GLOBAL APPEND PROPERTY ZM_LIBRARY_UNITS ${target})
  endif()
endfunction()

# zm_share_library_pch() (after all modules and zm_write_fuzz_targets()): the library units use the shared header
# compiled with their flags. clang refuses one compiled without the fuzzing coverage a library has: those parse the
# standard headers themselves.
function(zm_share_library_pch)
  get_property(units GLOBAL PROPERTY ZM_LIBRARY_UNITS)
  foreach(target IN LISTS units)
    get_target_property(optimised ${target} ZM_OPTIMISED)
    get_target_property(covered ${target} ZM_FUZZ_COVERED)
    if(covered)
      continue()
    elseif(optimised)
      target_precompile_headers(${target} REUSE_FROM zm_pch_optimised)
    else()
      target_precompile_headers(${target} REUSE_FROM zm_pch_libraries)
    endif()
  endforeach()
endfunction()

# zm_checkout_path(<target> <namespace> <name> <path>): gives <target> `const char <namespace>::<name>[]`, a path of
# this checkout (generator expressions allowed), from a generated unit of its own. In a compile definition the
# path would make the whole unit that uses it differ between checkouts, so that a fresh clone compiled it again
# instead of taking it from the compiler cache; the generated unit is three lines.
function(zm_checkout_path target namespace name path)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "// Generated by zm_checkout_path().\nnamespace ${namespace} {\n\
extern const char ${name}[];\nconst char ${name}[] = \"${path}\";\n}\n")
  set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${source})
endfunction()

function(zm_module target)
  cmake_parse_arguments(M "" "LAYER" "DEPS;LIBS;PUBLIC_LIBS" ${ARGN})
  if(NOT DEFINED ZM_LAYER_RANK_${M_LAYER})
    message(FATAL_ERROR "${target}: unknown LAYER '${M_LAYER}'")
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" feature_root "${rel}")
  foreach(dep IN LISTS M_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${target}: dependency ${dep} is not declared yet (check ZM_MODULE_DIRS order)")
    endif()
    get_target_property(dep_layer ${dep} ZM_LAYER)
    get_target_property(dep_root ${dep} ZM_FEATURE_ROOT)
    set(ok FALSE)
    if(ZM_LAYER_RANK_${dep_layer} LESS ZM_LAYER_RANK_${M_LAYER})
      set(ok TRUE)
    elseif(M_LAYER STREQUAL "platform" AND dep_layer STREQUAL "platform")
      set(ok TRUE)
    elseif(dep_layer STREQUAL M_LAYER AND dep_root STREQUAL feature_root)
      set(ok TRUE)
    endif()
    if(NOT ok)
      message(FATAL_ERROR "${target} (${M_LAYER}) may not depend on ${dep} (${dep_layer}, ${dep_root})")
    endif()
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(target IN_LIST ZM_OPTIMISED_MODULES)
    zm_optimised(${target})
  endif()
  target_link_libraries(${target} PUBLIC ${M_DEPS} ${M_PUBLIC_LIBS} Threads::Threads PRIVATE ${M_LIBS})
  set_target_properties(${target} PROPERTIES ZM_LAYER ${M_LAYER} ZM_FEATURE_ROOT "${feature_root}")
  zm_unity(${target})
endfunction()

# zm_module_tests(<module target> [LIBS <extra libs>...])
#
# One test executable, <module>_tests, from tests/*.cpp, linked with the shared test main and fixtures;
# each of its GoogleTest suites is a CTest test of its own.
function(zm_module_tests module)
  if(NOT ZM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  if(NOT sources)
    return()
  endif()
  set(exe ${module}_tests)
  add_executable(${exe} ${sources})
  target_compile_options(${exe} PRIVATE -Wall -Wextra)
  zm_test_code(${exe})
  target_link_libraries(${exe} PRIVATE ${module} zm_testing ${T_LIBS} GTest::gtest GTest::gmock)
  if(ZM_UNITY)
    zm_unity(${exe})
  else()
    target_precompile_headers(${exe} REUSE_FROM zm_pch_tests)
  endif()
  # One CTest test per GoogleTest suite (<exe>.<Suite>), listed after every link: see GTestSuites.cmake.
  set(suites_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake)
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DNAME=${exe} -DOUT=${suites_script}
            -DWORKDIR=${CMAKE_CURRENT_SOURCE_DIR}/tests -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTIMEOUT=600
            -DCOSTS=${PROJECT_SOURCE_DIR}/cmake/test-costs.txt -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
    VERBATIM)
  # Until the first link has listed the suites, the executable stands as one test.
  set(include_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
  file(WRITE ${include_script}
    "if(EXISTS [=[${suites_script}]=])\n"
    "  include([=[${suites_script}]=])\n"
    "else()\n"
    "  add_test([=[${exe}]=] [=[${CMAKE_CURRENT_BINARY_DIR}/${exe}]=])\n"
    "  set_tests_properties([=[${exe}]=] PROPERTIES WORKING_DIRECTORY [=[${CMAKE_CURRENT_SOURCE_DIR}/tests]=]"
    " ENVIRONMENT [=[ZM_SOURCE_DIR=${PROJECT_SOURCE_DIR}]=] TIMEOUT 600)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_script})
endfunction()

# zm_fuzz_target(<name> <source> DEPS <targets>...): a libFuzzer target where ZM_LIBFUZZER is on (the fuzz build and a
# clang test build), listed in the build folder's fuzz-targets.txt for scripts/fuzz. A test build also runs the
# target's checked-in seeds (fuzz/corpus/<name>/ beside the module) as a test, <name>_seeds, so a target that stops
# building or a seed that starts failing fails CI: a GCC build through a plain program of that name.
function(zm_fuzz_target name source)
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  set(seeds ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  if(ZM_LIBFUZZER)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${F_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra -fsanitize=fuzzer-no-link)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # Targets that read the repository's resources find them through zmfuzz::kSourceDir.
    zm_checkout_path(${name} zmfuzz kSourceDir ${PROJECT_SOURCE_DIR})
    # "<name>\t<program>\t<seeds folder>", written out by zm_write_fuzz_targets().
    set_property(GLOBAL APPEND PROPERTY ZM_FUZZ_TARGETS "${name}\t$<TARGET_FILE:${name}>\t${seeds}")
    set_property(GLOBAL APPEND PROPERTY ZM_FUZZ_DEPS ${F_DEPS})
    if(ZM_BUILD_TESTS)
      # -runs=0: each seed once, no new inputs.
      add_test(NAME ${name}_seeds COMMAND ${name} -runs=0 ${seeds})
      set_tests_properties(${name}_seeds PROPERTIES TIMEOUT 300)
    endif()
  elseif(ZM_BUILD_TESTS)
    # The runner's main is compiled once for all of them.
    if(NOT TARGET zm_fuzz_seed_runner)
      add_library(zm_fuzz_seed_runner OBJECT ${PROJECT_SOURCE_DIR}/platform/testing/fuzz/SeedRunner.cpp)
      target_compile_options(zm_fuzz_seed_runner PRIVATE -Wall -Wextra)
      zm_test_code(zm_fuzz_seed_runner)
    endif()
    add_executable(${name}_seeds ${source})
    target_link_libraries(${name}_seeds PRIVATE ${F_DEPS} zm_fuzz_seed_runner)
    zm_checkout_path(${name}_seeds zmfuzz kSourceDir ${PROJECT_SOURCE_DIR})
    target_compile_options(${name}_seeds PRIVATE -Wall -Wextra)
    zm_test_code(${name}_seeds)
    add_test(NAME ${name}_seeds COMMAND ${name}_seeds ${seeds})
    set_tests_properties(${name}_seeds PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# zm_write_fuzz_targets() (after all modules): the list of every fuzz target of the tree, one a line, for
# scripts/fuzz. The modules the targets name, which hold the code they feed, get libFuzzer's coverage (in the fuzz
# build everything has it); the modules those use and the test programs stay without it: in a unit of the test build
# the coverage costs about two fifths more compile time.
function(zm_write_fuzz_targets)
  get_property(targets GLOBAL PROPERTY ZM_FUZZ_TARGETS)
  list(JOIN targets "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${text}\n")
  get_property(covered GLOBAL PROPERTY ZM_FUZZ_DEPS)
  list(REMOVE_DUPLICATES covered)
  foreach(target IN LISTS covered)
    get_target_property(optimised ${target} ZM_OPTIMISED)
    if(optimised AND NOT ZM_BUILD_FUZZ)
      # Their pixel loops calling the comparison hooks made their tests several times slower: counters only.
      target_compile_options(${target} PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table)
    else()
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    set_target_properties(${target} PROPERTIES ZM_FUZZ_COVERED ON)
  endforeach()
endfunction()
