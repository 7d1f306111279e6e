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

# zm_unity(<target>): compiles the target's sources in batches of ZM_UNITY_BATCH files (0: one batch) when ZM_UNITY
# is on. Most of a file's compile time is spent parsing the same standard and project headers, so batching cuts a
# clean build several times. Names at file scope outside a named namespace must therefore be unique per target.
function(zm_unity target)
  if(ZM_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZM_UNITY_BATCH})
  endif()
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
  target_link_libraries(${exe} PRIVATE ${module} zm_testing ${T_LIBS} GTest::gtest GTest::gmock)
  target_precompile_headers(${exe} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory>)
  zm_unity(${exe})
  # One CTest test per GoogleTest suite (<exe>.<Suite>), listed after every link: see GTestSuites.cmake.
  set(suites_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake)
  add_custom_command(TARGET ${exe} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> -DNAME=${exe} -DOUT=${suites_script}
            -DWORKDIR=${CMAKE_CURRENT_SOURCE_DIR}/tests -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTIMEOUT=600
            -P ${PROJECT_SOURCE_DIR}/cmake/GTestSuites.cmake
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

# zm_fuzz_target(<name> <source> DEPS <targets>...): a libFuzzer target, built only with ZM_BUILD_FUZZ.
function(zm_fuzz_target name source)
  if(NOT ZM_BUILD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${F_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
