# Writes a CTest script that registers one test per GoogleTest suite of a test executable, so that
# `ctest -j` spreads the suites of one module over the cores. Run after every link of the executable:
#
#   cmake -DEXE=<executable> -DNAME=<test prefix> -DOUT=<script> -DWORKDIR=<dir> -DSOURCE_DIR=<root>
#         -DTIMEOUT=<seconds> [-DCOSTS=<file>] -P GTestSuites.cmake
#
# COSTS names the seconds a suite took in an earlier run ("<test> <seconds>" lines, # comments): each test
# found there gets them as its COST, so that a build folder's first `ctest -j` starts the longest first and
# the cores end together; later runs go by what ctest measured itself (Testing/Temporary/CTestCostData.txt).
#
# When the executable cannot list its tests, the whole executable is registered as one test, so that the
# failure shows when the tests run instead of the tests quietly disappearing.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)

set(suites "")
if(result EQUAL 0)
  # Suite lines start in the first column ("Suite." or "Typed/0.  # TypeParam = ..."); tests are indented.
  string(REGEX MATCHALL "(^|\n)[^ \n#][^ \n]*\\." heads "${listing}")
  foreach(head IN LISTS heads)
    string(STRIP "${head}" head)
    string(REGEX REPLACE "\\.$" "" suite "${head}")
    list(APPEND suites "${suite}")
  endforeach()
  list(REMOVE_DUPLICATES suites)
endif()

set(costs "")
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" costs REGEX "^${NAME}[. ]")
endif()

set(script "")
macro(register name)
  set(cost "")
  foreach(line IN LISTS costs)
    if(line MATCHES "^([^ ]+) +([0-9.]+)$" AND CMAKE_MATCH_1 STREQUAL "${name}")
      set(cost " COST ${CMAKE_MATCH_2}")
      break()
    endif()
  endforeach()
  string(APPEND script "add_test([=[${name}]=] [=[${EXE}]=] ${ARGN})\n"
         "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=] "
         "ENVIRONMENT [=[ZM_SOURCE_DIR=${SOURCE_DIR}]=] TIMEOUT ${TIMEOUT}${cost})\n")
endmacro()
if(suites)
  foreach(suite IN LISTS suites)
    register("${NAME}.${suite}" "[=[--gtest_filter=${suite}.*]=]")
  endforeach()
else()
  register("${NAME}")
endif()

# Rewritten only when it changes, so that an unchanged list does not touch ctest's inputs.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL script)
  file(WRITE "${OUT}" "${script}")
endif()
