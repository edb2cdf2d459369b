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

# qx_include_root(<target> <folder> <out-var> [HEADERS <files...>])
# The folder's headers seen as "<folder>/<name>.h" through an include root of
# the target's own in the build tree (one link per header), so that a target
# sees only the headers of the targets it links. Without HEADERS, every
# header under the folder.
function(qx_include_root target folder out)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(src "${CMAKE_SOURCE_DIR}/${folder}")
  if(NOT ARG_HEADERS)
    file(GLOB_RECURSE ARG_HEADERS CONFIGURE_DEPENDS "${src}/*.h")
  endif()
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  file(REMOVE_RECURSE "${root}")
  foreach(h IN LISTS ARG_HEADERS)
    file(RELATIVE_PATH rel "${src}" "${h}")
    get_filename_component(dir "${root}/${folder}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(CREATE_LINK "${h}" "${root}/${folder}/${rel}" SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY "${root}")
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# qx_register_folder(<target> <folder>)
# Tells the layering check which source folder a target's files lie in.
function(qx_register_folder target folder)
  set_property(GLOBAL APPEND PROPERTY QX_LAYERED_TARGETS ${target})
  set_property(GLOBAL PROPERTY QX_FOLDER_OF_${target} "${folder}")
endfunction()

# qx_subsystem(<target> [FOLDER <folder>] [DEPENDS <targets...>])
# One library per folder. The folder's *.cpp files (not those under tools/
# or under a subfolder that is a target of its own) make a static library; a
# folder with no sources yet is an interface library that only carries its
# dependencies. DEPENDS are exactly the targets whose headers the folder
# includes; the folder's own headers are public to the targets that link it.
function(qx_subsystem target)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPENDS" ${ARGN})
  if(NOT ARG_FOLDER)
    file(RELATIVE_PATH ARG_FOLDER "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  list(FILTER srcs EXCLUDE REGEX "/tools/")
  file(GLOB_RECURSE subs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(sub IN LISTS subs)
    get_filename_component(subdir "${sub}" DIRECTORY)
    string(LENGTH "${subdir}/" n)
    foreach(s IN LISTS srcs)
      string(SUBSTRING "${s}" 0 ${n} head)
      if(head STREQUAL "${subdir}/")
        list(REMOVE_ITEM srcs "${s}")
      endif()
    endforeach()
  endforeach()
  set(headers ${srcs})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  qx_include_root(${target} "${ARG_FOLDER}" root HEADERS ${headers})
  qx_register_folder(${target} "${ARG_FOLDER}")
  set(cpp ${srcs})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${root}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
    target_compile_options(${target} PRIVATE ${QX_WARNINGS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${root}")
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
  # The generated table includes the platform's table layout only.
  target_include_directories(${target} PRIVATE "${CMAKE_BINARY_DIR}/include/qx_platform")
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

# qx_soname(<var> <library file>): the name the dynamic loader knows the
# shared library by (its SONAME), for libraries opened on first use.
function(qx_soname out library)
  get_filename_component(real "${library}" REALPATH)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${real}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT rc EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME in ${library}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
