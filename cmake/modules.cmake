# One static library per source folder (a module), its files found by glob so that adding
# a file needs no CMake edit:
#
#   fs_module(name dir [RECURSE] [EXCLUDE file...] [PUBLIC dep...] [PRIVATE dep...])
#
# globs dir/*.cpp (with RECURSE, its subfolders too). PUBLIC names what the module's
# headers show to the modules that link it; PRIVATE what only its own sources use. Both
# are the whole of what a module may touch: every module finds headers from src/
# ("platform/log.h"), and the layering check (cmake/layering.cmake) fails the build
# when a file includes a header of a module, or of an outside library, that its module
# does not link (or see through the PUBLIC links of the modules it links).
function(fs_module name dir)
  cmake_parse_arguments(M "RECURSE" "" "EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "fs_module(${name}): unknown arguments ${M_UNPARSED_ARGUMENTS} (dependencies are PUBLIC or PRIVATE)")
  endif()
  if(M_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  foreach(x ${M_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_PUBLIC} PRIVATE ${M_PRIVATE})

  # What the layering check needs to know of the module.
  get_filename_component(abs ${dir} ABSOLUTE)
  set_property(GLOBAL APPEND PROPERTY FS_MODULES ${name})
  set_property(GLOBAL PROPERTY FS_MODULE_${name}_DIR ${abs})
  set_property(GLOBAL PROPERTY FS_MODULE_${name}_RECURSE ${M_RECURSE})
  set_property(GLOBAL PROPERTY FS_MODULE_${name}_PUBLIC ${M_PUBLIC})
  set_property(GLOBAL PROPERTY FS_MODULE_${name}_PRIVATE ${M_PRIVATE})
endfunction()


# One test program per folder of tests/ holding *_test.cpp files, named after
# the folder (tests/platform/store -> platform_store_tests).
function(fs_test_dirs root)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${root}/*_test.cpp)
  set(dirs "")
  foreach(t ${tests})
    get_filename_component(d ${t} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" tname "${rel}")
    set(tname ${tname}_tests)
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*.cpp)
    # Every test program keeps its remote addresses on a closed local port (tests/support/offline_env.cpp).
    add_executable(${tname} ${srcs} ${PROJECT_SOURCE_DIR}/tests/support/offline_env.cpp)
    target_link_libraries(${tname} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 30
      PROPERTIES ENVIRONMENT "FS_TEST_BIN_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
