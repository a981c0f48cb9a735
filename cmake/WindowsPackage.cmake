# The Windows build's packages, both made by
#   cmake --build build-windows --target package
# or one by one with cpack -G NSIS or cpack -G ZIP in build-windows:
# an installer (NSIS, packaging/windows/NSIS.template.in) that installs for
# the user alone into %LOCALAPPDATA%\Programs\Velmaro without an
# administrator, and a ZIP of the same files: the programs, the user guide
# (docs/CMakeLists.txt makes it) and the copyright. The programs are linked
# statically, so no DLL comes along.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Velmaro)
set(CPACK_PACKAGE_VENDOR Velmaro)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Velmaro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Velmaro)
set(CPACK_NSIS_PACKAGE_NAME Velmaro)
set(CPACK_NSIS_DISPLAY_NAME Velmaro)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/velmaro.ico)
# CPack takes the installer's script from the first folder here that holds one.
set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
# The Start-menu entry starts the window, and velmaro-cli in a build without it.
if(TARGET velmaro)
  set(CPACK_VELMARO_START_MENU_PROGRAM velmaro)
  set(CPACK_VELMARO_START_MENU_NAME Velmaro)
else()
  set(CPACK_VELMARO_START_MENU_PROGRAM velmaro-cli)
  set(CPACK_VELMARO_START_MENU_NAME "Velmaro command line")
endif()
# The user guide beside the programs, under the name its Start-menu entry
# shows, where the window's Help looks for it.
set(CPACK_VELMARO_GUIDE "${VELMARO_WINDOWS_GUIDE_NAME}")
set(CPACK_STRIP_FILES ON)
include(CPack)
install(FILES ${CMAKE_BINARY_DIR}/docs/guide.html DESTINATION . RENAME "${CPACK_VELMARO_GUIDE}.html")
install(FILES packaging/windows/copyright.txt DESTINATION .)
