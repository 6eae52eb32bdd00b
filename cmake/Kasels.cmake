# Helpers that keep every folder's CMakeLists.txt to a line or two.

# kasels_library(<target> [DEPENDS <targets or imported libraries>...])
# Builds every .cpp below the current folder into one static library.
function(kasels_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
endfunction()

# kasels_test(<target> [DEPENDS ...])
# Builds every .cpp below the current folder into one GoogleTest program; each test runs in its own
# process with a fresh sandbox (see tests/support/TestMain.cpp).
function(kasels_test target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} kasels_test_support GTest::gmock)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# kasels_bench(<target> <source> [DEPENDS ...])
function(kasels_bench target source)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
endfunction()
