# Fuzz targets: tests/<folder>/fuzz/fuzz_<name>.cpp, each a libFuzzer entry
# point. libFuzzer needs clang, and the code under test must carry clang's
# coverage instrumentation, so the fuzzers come from a second, inner build
# of the libraries with clang (build/fuzz). The normal test run gives each
# fuzzer a short bounded run; QX_LONG_FUZZ gives each a long one.

set(QX_FUZZ_SUBSYSTEMS platform foundation theory chord shell mainwindow voicings midi reverselookup
    scales harmony pages imaging online)

# Inside the inner build: the libraries instrumented, and one executable per target.
function(qx_fuzz_inner_build)
  set(flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1)
  add_compile_options(${flags})
  add_link_options(-fsanitize=address,undefined)
  add_subdirectory(resources)
  foreach(s ${QX_FUZZ_SUBSYSTEMS})
    add_subdirectory(${s})
  endforeach()
  qx_include_root(qx_tests tests tests_root)
  add_custom_target(qx_fuzzers)
  foreach(s ${QX_FUZZ_SUBSYSTEMS})
    file(GLOB fuzzers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${s}/fuzz/fuzz_*.cpp")
    foreach(src ${fuzzers})
      get_filename_component(name "${src}" NAME_WE)
      add_executable(${name} "${src}")
      target_include_directories(${name} PRIVATE "${tests_root}")
      target_link_libraries(${name} PRIVATE qx_${s})
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
      add_dependencies(qx_fuzzers ${name})
    endforeach()
  endforeach()
endfunction()

# In the normal build: the inner build as an external project, and a test per fuzzer.
function(qx_fuzz_outer_build)
  find_program(QX_CLANGXX clang++)
  find_program(QX_CLANG clang)
  set(all)
  foreach(s ${QX_FUZZ_SUBSYSTEMS})
    file(GLOB fuzzers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${s}/fuzz/fuzz_*.cpp")
    list(APPEND all ${fuzzers})
  endforeach()
  if(NOT all)
    return()
  endif()
  if(NOT QX_CLANGXX OR NOT QX_CLANG)
    message(STATUS "clang not found: fuzz targets are not built")
    return()
  endif()
  include(ExternalProject)
  set(inner "${CMAKE_BINARY_DIR}/fuzz")
  ExternalProject_Add(qx_fuzz_build
    SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    BINARY_DIR "${inner}"
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DQX_FUZZ_ONLY=ON -DCMAKE_BUILD_TYPE=Debug
               -DCMAKE_C_COMPILER=${QX_CLANG} -DCMAKE_CXX_COMPILER=${QX_CLANGXX}
    BUILD_COMMAND ${CMAKE_COMMAND} --build "${inner}" --target qx_fuzzers
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  if(QX_LONG_FUZZ)
    set(budget -max_total_time=600)
  else()
    set(budget -max_total_time=8)
  endif()
  foreach(src ${all})
    get_filename_component(name "${src}" NAME_WE)
    get_filename_component(dir "${src}" DIRECTORY)
    set(corpus "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
    file(MAKE_DIRECTORY "${corpus}")
    set(seeds)
    if(IS_DIRECTORY "${dir}/corpus/${name}")
      set(seeds "${dir}/corpus/${name}")
    endif()
    add_test(NAME ${name}
      COMMAND "${inner}/bin/${name}" ${budget} -rss_limit_mb=2048 -timeout=10
              -print_final_stats=0 "${corpus}" ${seeds})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 900
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()
