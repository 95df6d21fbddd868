# `cmake --install`: the program, its menu entry, icon, AppStream metadata,
# manual page and shell completions, in the standard directories. The Debian
# package (scripts/package.sh) is made from exactly this tree.
include(GNUInstallDirs)

set(install_dir ${PROJECT_BINARY_DIR}/install-files)
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/mirevale.desktop.in
               ${install_dir}/${MIREVALE_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/mirevale.metainfo.xml.in
               ${install_dir}/${MIREVALE_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/man/mirevale.1 ${install_dir}/mirevale.1 @ONLY)
# Manual pages are installed compressed; -n keeps the bytes the same from build to build.
add_custom_command(OUTPUT ${install_dir}/mirevale.1.gz
  COMMAND sh -c "gzip -9nc mirevale.1 > mirevale.1.gz"
  WORKING_DIRECTORY ${install_dir}
  DEPENDS ${install_dir}/mirevale.1
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(mirevale_manual ALL DEPENDS ${install_dir}/mirevale.1.gz)

install(TARGETS mirevale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${install_dir}/${MIREVALE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${install_dir}/${MIREVALE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${install_dir}/mirevale.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(MIREVALE_PLAYER)
  install(DIRECTORY ${MIREVALE_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
endif()
list(GET MIREVALE_COMPLETIONS 0 bash_completion)
list(GET MIREVALE_COMPLETIONS 1 zsh_completion)
list(GET MIREVALE_COMPLETIONS 2 fish_completion)
install(FILES ${bash_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME mirevale)
install(FILES ${zsh_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${fish_completion} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
