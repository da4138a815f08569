# The .deb package of the program: the executable, its desktop entry and the icon at 32, 128 and
# 256 pixels in the hicolor theme. `cpack` in the build folder makes it.
if(NOT TARGET vantorel)
  return()
endif()
include(GNUInstallDirs)

set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_sizes 32 128 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/vantorel.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND make_icons ${icon_dir} ${icon_sizes}
  DEPENDS make_icons
  COMMENT "Icons of the package"
  VERBATIM)
add_custom_target(vantorel_icons ALL DEPENDS ${icon_files})

install(TARGETS vantorel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/app/packaging/vantorel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS icon_sizes)
  install(FILES ${icon_dir}/${size}x${size}/vantorel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane-app)
set(CPACK_PACKAGE_VERSION 0.5.2)
set(CPACK_PACKAGE_VENDOR pellux)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vantorel: deep-space missions in near real time")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER pellux)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
