# cmake -DOUTPUT=<file> -P LibraryManifest.cmake <library>...
# Writes the list of built resource libraries that the program checks before
# it opens one: per line the file name, its size in bytes and its SHA-256.
set(first -1)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 0 ${last})
  if(first EQUAL -1 AND "${CMAKE_ARGV${i}}" STREQUAL "-P")
    math(EXPR first "${i} + 2") # after "-P" and this script
  endif()
endforeach()
set(lines "")
if(first GREATER 0 AND NOT first GREATER last)
  foreach(i RANGE ${first} ${last})
    set(lib "${CMAKE_ARGV${i}}")
    get_filename_component(name "${lib}" NAME)
    file(SIZE "${lib}" size)
    file(SHA256 "${lib}" hash)
    string(APPEND lines "${name} ${size} ${hash}\n")
  endforeach()
endif()
file(WRITE "${OUTPUT}.tmp" "${lines}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
