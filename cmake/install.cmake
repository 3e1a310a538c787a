# `cmake --install build/<preset> --prefix DIR` puts the game where a desktop finds it: the program in bin/,
# its art and layouts, its menu entry and icons under share/, so it shows in the desktop's menu.
include(GNUInstallDirs)
install(TARGETS fortune-stride RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The art and layouts, where the installed program looks for them (bin/../share/fortune-stride/assets).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/fortune-stride/assets)
set(FS_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/packaging/desktop)
install(FILES ${FS_DESKTOP_DIR}/fortune-stride.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FS_DESKTOP_DIR}/fortune-stride.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 64 256)
  install(FILES ${FS_DESKTOP_DIR}/fortune-stride-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME fortune-stride.png)
endforeach()
# The reminder timer and its service as per-user systemd units (share/systemd/user is on the user manager's
# search path for the prefixes ~/.local, /usr/local and /usr); the service names the installed program.
set(FS_UNITS_DIR ${PROJECT_SOURCE_DIR}/packaging/systemd)
install(CODE "
  set(FS_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${FS_UNITS_DIR}/fortune-stride-reminders.service.in\"
                 \"${CMAKE_BINARY_DIR}/fortune-stride-reminders.service\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/fortune-stride-reminders.service ${FS_UNITS_DIR}/fortune-stride-reminders.timer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/systemd/user)
