# orv_library(NAME [DEPS targets...] [PRIVATE_DEPS targets...])
# Builds every .cpp below the calling folder into the static library orv_NAME,
# except those below a subfolder with a CMakeLists.txt of its own (a library
# of its own). Headers are included from the repository root:
# #include "engine/Object.h".
# orv_folder_sources(OUT)
# Every .cpp below the calling folder, except those below a subfolder with a
# CMakeLists.txt of its own.
function(orv_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested LIST_DIRECTORIES false CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS nested)
    get_filename_component(nested_dir ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(orv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  orv_folder_sources(sources)
  if(sources)
    add_library(orv_${name} STATIC ${sources})
    target_include_directories(orv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(orv_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(orv_${name} INTERFACE)
    target_include_directories(orv_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(orv_${name} INTERFACE ${ARG_DEPS})
  endif()
  # The layering check: the library owns every file below its folder.
  set_property(TARGET orv_${name} PROPERTY ORV_LAYER_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# orv_test(NAME [DEPS targets...])
# One test program per folder: every .cpp below the calling folder (except in
# subfolders with a CMakeLists.txt of their own), linked with the tests' main
# (GoogleTest's, output of passing tests held back) and the base test support
# (tests/support/). Fixtures of higher layers
# come as DEPS: orv_test_servers (game, HTTP and nginx servers) and
# orv_test_game (a booted game, packing).
function(orv_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  orv_folder_sources(sources)
  add_executable(orv_${name}_tests ${sources})
  target_link_libraries(orv_${name}_tests PRIVATE ${ARG_DEPS} orv_test_base orv_test_main
                        GTest::gmock)
  target_link_options(orv_${name}_tests PRIVATE ${ORV_COMPRESSED_DEBUG})
  add_test(NAME ${name} COMMAND orv_${name}_tests)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "ORV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
