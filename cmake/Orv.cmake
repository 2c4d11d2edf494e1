# orv_library(NAME [DEPS targets...] [PRIVATE_DEPS targets...])
# Builds every .cpp below the calling folder into the static library orv_NAME,
# except those below a subfolder with a CMakeLists.txt of its own (a library
# of its own). Headers are included from the repository root:
# #include "engine/Object.h".
function(orv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(nested_dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  if(sources)
    add_library(orv_${name} STATIC ${sources})
    target_include_directories(orv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(orv_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(orv_${name} INTERFACE)
    target_include_directories(orv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(orv_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orv_test(NAME [DEPS targets...])
# One test program per folder: every .cpp below the calling folder, linked with
# GoogleTest's main and the test support library.
function(orv_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(orv_${name}_tests ${sources})
  target_link_libraries(orv_${name}_tests PRIVATE ${ARG_DEPS} orv_test_support
                        GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND orv_${name}_tests)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
