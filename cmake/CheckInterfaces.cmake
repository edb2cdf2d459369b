# cmake -DSOURCE_DIR=<dir> -DBINARY_DIR=<dir> -P CheckInterfaces.cmake
# Windows meet through operations only. Fails with one line per fault:
# - a window interface (a class with a virtual destructor in one of the
#   headers below) holds a data member, a non-virtual member, a body or a
#   brace initializer: every operation is pure virtual;
# - a production file calls a method by its name in a string
#   (invokeMethod with a name, SLOT/SIGNAL, indexOfMethod), which neither
#   the compiler nor the layering test can check.

cmake_policy(SET CMP0007 NEW)

set(interface_headers
    shell/interfaces.h
    pages/pagewindow.h
    midi/frmsetup.h
    midi/patchlist.h
    voicings/mainlink.h
    foundation/instruments.h
    chord/diagramimage.h)

set(faults "")
set(interfaces 0)

foreach(rel IN LISTS interface_headers)
  if(NOT EXISTS "${SOURCE_DIR}/${rel}")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${rel}" text)
  # Comments and string literals say nothing about the members.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REGEX REPLACE "\"[^\"\n]*\"" "\"\"" text "${text}")
  # A class ends at its closing brace in the first column. (A class text
  # holds ";", so it never goes into a CMake list.)
  string(REGEX MATCHALL "\nclass [A-Za-z_][A-Za-z0-9_]*[^\n;{]*\\{\n" heads "${text}")
  foreach(head IN LISTS heads)
    string(FIND "${text}" "${head}" at)
    string(SUBSTRING "${text}" ${at} -1 rest)
    string(FIND "${rest}" "\n};" end)
    if(end GREATER 0)
      math(EXPR end "${end} + 3")
      string(SUBSTRING "${rest}" 0 ${end} cls)
    else()
      continue()
    endif()
    string(REGEX MATCH "class ([A-Za-z_][A-Za-z0-9_]*)" _ "${cls}")
    set(name "${CMAKE_MATCH_1}")
    if(NOT cls MATCHES "virtual ~${name}\\(\\) = default;")
      continue() # not an interface: a concrete helper beside them
    endif()
    math(EXPR interfaces "${interfaces} + 1")
    string(FIND "${cls}" "{" open)
    math(EXPR open "${open} + 1")
    string(LENGTH "${cls}" len)
    math(EXPR body_len "${len} - ${open} - 2")
    string(SUBSTRING "${cls}" ${open} ${body_len} body)
    if(body MATCHES "[{}]")
      string(APPEND faults "${rel}: ${name} has a body or a brace initializer (an operation must be pure virtual)\n")
    endif()
    string(REGEX REPLACE "(public|protected|private):" "" body "${body}")
    string(REGEX REPLACE "[ \t\r\n]+" " " body "${body}")
    string(REPLACE ";" "\n" body "${body}")
    string(REGEX MATCHALL "[^\n]+" decls "${body}")
    foreach(d IN LISTS decls)
      string(STRIP "${d}" d)
      if(d STREQUAL "" OR d MATCHES "[{}]" OR d MATCHES "^virtual ~${name}\\(\\) = default$" OR d MATCHES "^(\\[\\[nodiscard\\]\\] )?virtual .*\\) *(const)? *= *0$"
         OR d MATCHES "^static constexpr " OR d MATCHES "^using ")
        continue()
      endif()
      string(APPEND faults "${rel}: ${name} holds more than pure operations: '${d}'\n")
    endforeach()
  endforeach()
endforeach()
if(interfaces EQUAL 0)
  string(APPEND faults "no window interface found: the list of headers is stale\n")
endif()

# Calls by a name in a string, anywhere outside the tests.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
foreach(rel IN LISTS sources)
  if(rel MATCHES "^tests/" OR rel MATCHES "^build" OR "${SOURCE_DIR}/${rel}" MATCHES "^${BINARY_DIR}/")
    continue()
  endif()
  file(READ "${SOURCE_DIR}/${rel}" text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  if(text MATCHES "invokeMethod[ \t\r\n]*\\([^;\"]*,[ \t\r\n]*\"" OR text MATCHES "[^A-Za-z_](SLOT|SIGNAL)[ \t]*\\("
     OR text MATCHES "indexOfMethod[ \t]*\\(")
    string(APPEND faults "${rel}: calls a method by its name in a string\n")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Window seams:\n${faults}")
endif()
message(STATUS "Window seams: ${interfaces} interfaces of operations only; no call by name")
