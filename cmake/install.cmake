# Installing the game as desktop software: the binary in bin/, the game's layers (shared
# libraries, cmake/layers.cmake) in a private library folder that the binary finds through a
# run path relative to itself, the game's data in share/depotdrive/, and its desktop identity:
# the desktop entry, the icons, the AppStream metainfo and the man page. Everything is
# relative to the prefix, so an install still runs after it is copied elsewhere.
# CPack packs the same install as a .deb and a .tar.gz (scripts/package).
#
# DEPOTDRIVE_DATADIR, DEPOTDRIVE_LIBDIR and DEPOTDRIVE_APP_ID come from the top CMakeLists.txt
# (the data folder's place is compiled into the engine layer).

file(RELATIVE_PATH libs_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${DEPOTDRIVE_LIBDIR})
set_target_properties(depotdrive PROPERTIES INSTALL_RPATH "$ORIGIN/${libs_from_bin}")
install(TARGETS depotdrive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(layer IN LISTS DEPOTDRIVE_LAYERS)
  get_target_property(type depotdrive_${layer} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    # Layers link each other from the same folder.
    set_target_properties(depotdrive_${layer} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS depotdrive_${layer} LIBRARY DESTINATION ${DEPOTDRIVE_LIBDIR}
      NAMELINK_SKIP)
  endif()
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/scenes ${CMAKE_SOURCE_DIR}/assets
  DESTINATION ${DEPOTDRIVE_DATADIR})

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${pkg}/depotdrive.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/${DEPOTDRIVE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icons tool_make_sprites draws, in the theme sizes; the window icon reads the same files.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/Icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The man page and the changelog are installed compressed, as Debian ships them (-n: no
# name or time stamp inside, so the same sources give the same package). The man page carries
# the project's version.
set(gz_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${pkg}/man/depotdrive.6.in ${gz_dir}/depotdrive.6 @ONLY)
set(gz_files)
foreach(file ${gz_dir}/depotdrive.6 ${pkg}/changelog)
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${gz_dir}/${name}.gz
    COMMAND gzip -9nc ${file} > ${gz_dir}/${name}.gz
    DEPENDS ${file} VERBATIM)
  list(APPEND gz_files ${gz_dir}/${name}.gz)
endforeach()
add_custom_target(depotdrive_docs ALL DEPENDS ${gz_files})
install(FILES ${gz_dir}/depotdrive.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${gz_dir}/changelog.gz ${pkg}/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- CPack: .deb and .tar.gz ---
set(CPACK_PACKAGE_NAME depotdrive)
set(CPACK_PACKAGE_VENDOR "Depot Drive developers")
set(CPACK_PACKAGE_CONTACT "Depot Drive developers <team@depotdrive.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D driving game with heavy service trucks")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${pkg}/description.txt)
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
# The .deb installs under /usr; the .tar.gz unpacks to a folder that runs where it lies.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_options.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, found by dpkg-shlibdeps; besides them, what is opened at run
# time: the font, and the GL library SDL loads for the window (it brings the Mesa drivers).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
