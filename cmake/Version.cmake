# The program's version, decided once at configure time: major and minor
# from the project version, the revision the commit count of the git
# checkout (the project's patch number when there is no git or checkout).
# Every version text of the program comes from the generated qxversion.h.
set(QX_VERSION_REVISION "${PROJECT_VERSION_PATCH}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" rev-list --count HEAD
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    RESULT_VARIABLE qx_git_result
    OUTPUT_VARIABLE qx_git_count
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  # The version texts hold the revision as a 16-bit number.
  if(qx_git_result EQUAL 0 AND qx_git_count MATCHES "^[0-9]+$" AND qx_git_count LESS 32768)
    set(QX_VERSION_REVISION "${qx_git_count}")
  endif()
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/qxversion.h.in" "${CMAKE_BINARY_DIR}/generated/qxversion.h" @ONLY)
include_directories("${CMAKE_BINARY_DIR}/generated")
message(STATUS "Quexel version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${QX_VERSION_REVISION}")
