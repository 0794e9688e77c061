# Manual pages carry @PROJECT_VERSION@ and @REVA_WRITTEN_DATE@ in their .TH
# line. Only those two words are replaced (a manual page may show other text
# between @ signs); the pages land in the build folder and are installed from
# there into man1.
function(install_man_pages)
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME)
    file(READ ${src} text)
    string(REPLACE "@PROJECT_VERSION@" "${PROJECT_VERSION}" text "${text}")
    string(REPLACE "@REVA_WRITTEN_DATE@" "${REVA_WRITTEN_DATE}" text "${text}")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/man/${name})
    file(WRITE ${out}.tmp "${text}")
    file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
    file(REMOVE ${out}.tmp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
endfunction()
