# pulp_module(NAME DEPS...): a static library of every .cpp in src/NAME. Files added to the folder join it on
# the next configure, so adding a component never touches this file. A folder without sources yet is an
# interface library that only passes its dependencies on.
function(pulp_module name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(sources)
    add_library(pulp_${name} STATIC ${sources})
    target_include_directories(pulp_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(pulp_${name} PUBLIC ${ARGN} PRIVATE pulp_warnings)
    target_compile_definitions(pulp_${name} PUBLIC PULP_ASSET_DIR="${PULP_ASSET_DIR}")
  else()
    add_library(pulp_${name} INTERFACE)
    target_include_directories(pulp_${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(pulp_${name} INTERFACE ${ARGN})
    target_compile_definitions(pulp_${name} INTERFACE PULP_ASSET_DIR="${PULP_ASSET_DIR}")
  endif()
endfunction()

# pulp_test_suite(NAME LIBS...): one test binary per folder of tests/.
function(pulp_test_suite name)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(test_${name} PRIVATE ${ARGN} pulp_test_support GTest::gtest GTest::gmock GTest::gtest_main
                        pulp_warnings)
  # Every test file includes the test framework, most of a test file's build: it is parsed once for all the
  # suites. The first suite makes the precompiled header and the others use it (same flags for all).
  get_property(header_owner GLOBAL PROPERTY PULP_TEST_HEADER_OWNER)
  if(header_owner)
    target_precompile_headers(test_${name} REUSE_FROM ${header_owner})
  else()
    target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    set_property(GLOBAL PROPERTY PULP_TEST_HEADER_OWNER test_${name})
  endif()
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${name}
                       ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
