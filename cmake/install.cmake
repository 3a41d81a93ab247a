# What `cmake --install` puts where: the binary, its desktop entry, icons, AppStream data and man
# page. The data files name the default application id.
include(GNUInstallDirs)

set(INKVEIL_HOMEPAGE_URL "https://inkveil.app" CACHE STRING "The project's home page")
set(INKVEIL_DATA_OUT ${CMAKE_BINARY_DIR}/data)
configure_file(data/app.inkveil.Inkveil.metainfo.xml.in
  ${INKVEIL_DATA_OUT}/app.inkveil.Inkveil.metainfo.xml @ONLY)
configure_file(data/inkveil.1.in ${INKVEIL_DATA_OUT}/inkveil.1 @ONLY)

install(TARGETS inkveil RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/app.inkveil.Inkveil.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${INKVEIL_DATA_OUT}/app.inkveil.Inkveil.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by scripts/draw-icon.py (hicolor mode) from the one artwork source.
install(DIRECTORY assets/hicolor/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${INKVEIL_DATA_OUT}/inkveil.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
