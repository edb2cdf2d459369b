# Shared build helpers.

set(QX_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wshadow)

# Warnings as errors for CI; a developer's build only shows them.
if(QX_WERROR)
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer over everything built. The
# fuzz build brings its own sanitizers, so it ignores this one.
if(QX_SANITIZE AND NOT QX_FUZZ_ONLY)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # With ASan, g++ 12 warns of uninitialized members inside <regex>, falsely.
  list(APPEND QX_WARNINGS -Wno-maybe-uninitialized)
endif()

# qx_warn_targets(<dir>)
# Gives the house warnings to every target built in <dir> and below that
# does not carry them yet (benchmarks, test support, build tools).
function(qx_warn_targets dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      get_target_property(opts ${t} COMPILE_OPTIONS)
      if(NOT opts OR NOT "-Wall" IN_LIST opts)
        target_compile_options(${t} PRIVATE ${QX_WARNINGS})
      endif()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    qx_warn_targets("${d}")
  endforeach()
endfunction()

# qx_subsystem(<target> [DEPENDS <targets...>])
# One library per folder. The folder's *.cpp files (not those under tests)
# make a static library; a folder with no sources yet is an interface
# library that only carries its dependencies.
function(qx_subsystem target)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    target_compile_options(${target} PRIVATE ${QX_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()
endfunction()

# qx_add_resource_library(<target> CODE <code> OUTPUT_DIRECTORY <dir>
#                         RESOURCES <type> <name> <file> [<type> <name> <file>...])
# A loadable module named qxidf<code>.dll that exports one C table of named
# resources. <type> is "#<number>" for a standard type (2 bitmap, 6 string,
# 16 version) or a type name such as "JPEG"; <name> is a name or "#<number>".
function(qx_add_resource_library target)
  cmake_parse_arguments(ARG "" "CODE;OUTPUT_NAME;OUTPUT_DIRECTORY" "RESOURCES;DEPENDS" ${ARGN})
  if(NOT ARG_OUTPUT_NAME)
    set(ARG_OUTPUT_NAME "qxidf${ARG_CODE}")
  endif()
  set(gen "${CMAKE_CURRENT_BINARY_DIR}/${target}_table.cpp")
  set(files)
  set(args)
  list(LENGTH ARG_RESOURCES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET ARG_RESOURCES ${i} rtype)
    list(GET ARG_RESOURCES ${j} rname)
    list(GET ARG_RESOURCES ${k} rfile)
    list(APPEND files "${rfile}")
    list(APPEND args "${rtype}" "${rname}" "${rfile}")
  endforeach()
  add_custom_command(OUTPUT "${gen}"
    COMMAND qx_embed "${gen}" ${args}
    DEPENDS qx_embed ${files} ${ARG_DEPENDS}
    COMMENT "Embedding resources of ${ARG_OUTPUT_NAME}.dll"
    VERBATIM)
  add_library(${target} MODULE "${gen}")
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".dll" OUTPUT_NAME "${ARG_OUTPUT_NAME}"
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}")
  endif()
endfunction()

# qx_library_manifest(<target> OUTPUT <file> LIBRARIES <library targets...>)
# The list of the libraries' names, sizes and SHA-256 hashes that the loader
# checks before it opens a library; written again whenever one is rebuilt.
set(QX_LIBRARY_MANIFEST_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/LibraryManifest.cmake")
function(qx_library_manifest target)
  cmake_parse_arguments(ARG "" "OUTPUT" "LIBRARIES" ${ARGN})
  set(files)
  foreach(t IN LISTS ARG_LIBRARIES)
    list(APPEND files "$<TARGET_FILE:${t}>")
  endforeach()
  add_custom_command(OUTPUT "${ARG_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${ARG_OUTPUT}" -P "${QX_LIBRARY_MANIFEST_SCRIPT}" ${files}
    DEPENDS ${ARG_LIBRARIES} "${QX_LIBRARY_MANIFEST_SCRIPT}"
    COMMENT "Listing the sizes and hashes of the resource libraries"
    VERBATIM)
  add_custom_target(${target} DEPENDS "${ARG_OUTPUT}")
endfunction()
