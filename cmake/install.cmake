# `cmake --install build/<preset> --prefix DIR` puts the game where a desktop finds it: the program in bin/,
# its menu entry and icons under share/, so it shows in the desktop's menu.
include(GNUInstallDirs)
install(TARGETS fortune-stride RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(FS_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/packaging/desktop)
install(FILES ${FS_DESKTOP_DIR}/fortune-stride.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FS_DESKTOP_DIR}/fortune-stride.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 64 256)
  install(FILES ${FS_DESKTOP_DIR}/fortune-stride-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME fortune-stride.png)
endforeach()
