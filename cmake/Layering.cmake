# The layering check: a folder may include headers only from itself and from
# the folders of the targets it links directly, and a library links only
# what it includes. The manifest lists, per target, its folder and the
# folders of the project targets it links; CheckLayering.cmake reads it and
# the sources.

function(qx_layering_test)
  get_property(targets GLOBAL PROPERTY QX_LAYERED_TARGETS)
  set(lines "")
  foreach(t IN LISTS targets)
    get_property(folder GLOBAL PROPERTY QX_FOLDER_OF_${t})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
      set(kind interface)
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
      set(kind built)
    endif()
    set(deps "")
    set(widgets 0)
    foreach(l IN LISTS links)
      if(l STREQUAL "Qt6::Widgets")
        set(widgets 1)
      elseif(TARGET ${l})
        get_property(f GLOBAL PROPERTY QX_FOLDER_OF_${l})
        if(f)
          list(APPEND deps "${f}")
        endif()
      endif()
    endforeach()
    list(JOIN deps "," deps)
    string(APPEND lines "${t}|${folder}|${kind}|${widgets}|${deps}\n")
  endforeach()
  set(widgets_dir "")
  get_target_property(qt_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
  foreach(d IN LISTS qt_dirs)
    if(d MATCHES "/QtWidgets$")
      set(widgets_dir "${d}")
    endif()
  endforeach()
  set(manifest "${CMAKE_BINARY_DIR}/layering.manifest")
  file(WRITE "${manifest}" "${lines}")
  add_test(NAME layering.IncludesFollowLinks
    COMMAND ${CMAKE_COMMAND} "-DMANIFEST=${manifest}" "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}"
            "-DBINARY_DIR=${CMAKE_BINARY_DIR}" "-DQT_WIDGETS_DIR=${widgets_dir}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckLayering.cmake")
  set_tests_properties(layering.IncludesFollowLinks PROPERTIES LABELS layering)
  add_test(NAME layering.WindowsMeetThroughOperations
    COMMAND ${CMAKE_COMMAND} "-DSOURCE_DIR=${CMAKE_SOURCE_DIR}" "-DBINARY_DIR=${CMAKE_BINARY_DIR}"
            -P "${CMAKE_SOURCE_DIR}/cmake/CheckInterfaces.cmake")
  set_tests_properties(layering.WindowsMeetThroughOperations PROPERTIES LABELS layering)
endfunction()
