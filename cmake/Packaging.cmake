# Installs a channel's launcher as a desktop application and packs it as a
# Debian package: the executable, its desktop entry, the icon in the theme's
# sizes, the AppStream metadata and Debian's documentation files.  Every file
# name carries the channel, so that two channels install side by side.
#
#   cmake --install <dir> --prefix P        the build's own channel
#   cmake --build <dir> --target package    its package, zarvok-launcher-<N>
#   cmake --build <dir> --target channel-packages
#                                           one package per channel of the table
include_guard(GLOBAL)
include(GNUInstallDirs)
include("${CMAKE_CURRENT_LIST_DIR}/AppIdentity.cmake")

# Debian keeps games' programs in /usr/games; the launcher is the game's client.
set(ZARVOK_INSTALL_GAMESDIR "games" CACHE STRING
    "Folder of the installed launcher, relative to the installation prefix")
# The day PROJECT_VERSION was released: AppStream's release and the package's
# changelog carry it rather than the day of the build.
set(ZARVOK_RELEASE_DATE "2026-12-16")
set(ZARVOK_MAINTAINER "Zarvok launcher team <launcher@zarvok.example>")
set(ZARVOK_HOMEPAGE "https://zarvok.example/")

# The artwork's application icon by theme size; the 16-pixel drawing is the
# tray's, which is drawn for that size.
set(ZARVOK_THEME_ICONS
  16 tray_icon.png
  24 app_icon_24.png
  32 app_icon_32.png
  48 app_icon_48.png
  64 app_icon.png
  128 app_icon_128.png
  256 app_icon_256.png)

# A package's folders are the system's: world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(COMMAND date -u -R -d "${ZARVOK_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE ZARVOK_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
find_program(ZARVOK_GZIP gzip REQUIRED)

set(ZARVOK_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}/../packaging")
cmake_path(NORMAL_PATH ZARVOK_PACKAGING_DIR)

# Installs the launcher built by `target` for `channel` as install component
# `component`.  EXCLUDE_FROM_ALL keeps it out of a plain `cmake --install`.
function(zarvok_install_channel channel target component)
  cmake_parse_arguments(arg "EXCLUDE_FROM_ALL" "" "" ${ARGN})
  set(where COMPONENT ${component})
  if(arg_EXCLUDE_FROM_ALL)
    list(APPEND where EXCLUDE_FROM_ALL)
  endif()
  zarvok_app_identity("${channel}" app_id exe)
  set(ZARVOK_PKG_CHANNEL "${channel}")
  set(ZARVOK_PKG_APP_ID "${app_id}")
  set(ZARVOK_PKG_EXE "${exe}")
  set(gen "${CMAKE_BINARY_DIR}/packaging/${component}")

  install(PROGRAMS "$<TARGET_FILE:${target}>" DESTINATION "${ZARVOK_INSTALL_GAMESDIR}"
          RENAME "${exe}" ${where})
  # install(PROGRAMS) renames but, unlike install(TARGETS), never strips;
  # `cmake --install --strip` and CPack ask for it with CMAKE_INSTALL_DO_STRIP.
  # The sections removed are those Debian's own packaging removes.
  # The entry names the program by its full path, known only when installing
  # (`cmake --install --prefix`, or the package's /usr): /usr/games is not on
  # every session's PATH.  @...@ is filled in now, ${...} when installing.
  set(ZARVOK_ENTRY_OUTPUT "${gen}/${app_id}.desktop")
  string(CONFIGURE [=[
    set(ZARVOK_PKG_CHANNEL "@channel@")
    set(ZARVOK_PKG_APP_ID "@app_id@")
    set(ZARVOK_PKG_EXE "@exe@")
    set(ZARVOK_ENTRY_GAMESDIR "@ZARVOK_INSTALL_GAMESDIR@")
    set(ZARVOK_ENTRY_TEMPLATE "@ZARVOK_PACKAGING_DIR@/launcher.desktop.in")
    set(ZARVOK_ENTRY_OUTPUT "@ZARVOK_ENTRY_OUTPUT@")
    include("@ZARVOK_PACKAGING_DIR@/install_steps.cmake")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
                              "$ENV{DESTDIR}${ZARVOK_ENTRY_PROGRAM}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
]=] code @ONLY)
  install(CODE "${code}" ${where})
  install(FILES "${gen}/${app_id}.desktop"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/applications" ${where})

  set(icons ${ZARVOK_THEME_ICONS})
  while(icons)
    list(POP_FRONT icons size file)
    install(FILES "${CMAKE_SOURCE_DIR}/resources/images/${file}"
            DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps"
            RENAME "${app_id}.png" ${where})
  endwhile()

  configure_file("${ZARVOK_PACKAGING_DIR}/launcher.metainfo.xml.in"
                 "${gen}/${app_id}.metainfo.xml" @ONLY)
  install(FILES "${gen}/${app_id}.metainfo.xml"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo" ${where})

  # Debian's documentation of a package: copyright and a compressed
  # changelog whose entry names this package and version.  gzip -n keeps
  # the time stamp out, so the package does not change with the build day.
  configure_file("${ZARVOK_PACKAGING_DIR}/changelog.in" "${gen}/changelog" @ONLY)
  configure_file("${ZARVOK_PACKAGING_DIR}/launcher.6.in" "${gen}/${exe}.6" @ONLY)
  foreach(doc changelog ${exe}.6)
    if("${gen}/${doc}" IS_NEWER_THAN "${gen}/${doc}.gz")
      execute_process(COMMAND "${ZARVOK_GZIP}" -n -9 -c "${gen}/${doc}"
                      OUTPUT_FILE "${gen}/${doc}.gz" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
  install(FILES "${ZARVOK_PACKAGING_DIR}/copyright" "${gen}/changelog.gz"
          DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${exe}" ${where})
  install(FILES "${gen}/${exe}.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" ${where})
endfunction()

# A CPack configuration that packs one install component as the package of
# `channel`; the common settings come from the build's own CPackConfig.cmake.
# Several run at once, so each runs the component's install script itself
# rather than naming the project (for which CPack would first build the whole
# tree again, its "preinstall"), and stages in a folder of its own: CPack
# empties its staging folder's parent when done.  COLLECT names the folder
# the finished package is copied to.
function(zarvok_channel_cpack_config channel component out_config)
  cmake_parse_arguments(arg "" "COLLECT" "" ${ARGN})
  zarvok_app_identity("${channel}" app_id exe)
  zarvok_package_description("${channel}" description)
  set(dir "${CMAKE_BINARY_DIR}/packaging/${component}")
  set(collect "")
  if(arg_COLLECT)
    file(CONFIGURE OUTPUT "${dir}/collect.cmake" @ONLY CONTENT [[
file(COPY ${CPACK_PACKAGE_FILES} DESTINATION "@arg_COLLECT@")
]])
    set(collect "set(CPACK_POST_BUILD_SCRIPTS \"${dir}/collect.cmake\")")
  endif()
  file(CONFIGURE OUTPUT "${dir}/install.cmake" @ONLY CONTENT [[
set(CMAKE_INSTALL_COMPONENT "@component@")
set(CMAKE_INSTALL_DO_STRIP ON)
include("@CMAKE_BINARY_DIR@/cmake_install.cmake")
]])
  file(CONFIGURE OUTPUT "${dir}/CPackConfig.cmake" @ONLY CONTENT [[
include("@CMAKE_BINARY_DIR@/CPackConfig.cmake")
set(CPACK_PACKAGE_NAME "@exe@")
set(CPACK_PACKAGE_FILE_NAME "@exe@-@PROJECT_VERSION@")
set(CPACK_INSTALL_CMAKE_PROJECTS "")
set(CPACK_INSTALL_SCRIPTS "@dir@/install.cmake")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [==[@description@]==])
set(CPACK_PACKAGE_DIRECTORY "@dir@/cpack")
@collect@
]])
  set(config "${dir}/CPackConfig.cmake")
  set(${out_config} "${config}" PARENT_SCOPE)
endfunction()

function(zarvok_package_description channel out)
  set(${out} "Zarvok game launcher for portal channel ${channel}
The desktop launcher of Zarvok, a browser-based online game. The player logs
in on the game portal's page inside the launcher's window; the game then
opens in a window of its own, with hot keys, a tray icon and a cache cleaner.

This package is built for portal channel ${channel}. The packages of other
channels install beside it." PARENT_SCOPE)
endfunction()

if(TARGET zarvok-launcher)
  zarvok_app_identity("${ZARVOK_CHANNEL}" _zarvok_app_id _zarvok_exe)
  zarvok_install_channel("${ZARVOK_CHANNEL}" zarvok-launcher launcher)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME "${_zarvok_exe}")
  set(CPACK_PACKAGE_VENDOR "Zarvok")
  set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
  set(CPACK_PACKAGE_FILE_NAME "${_zarvok_exe}-${PROJECT_VERSION}")
  set(CPACK_PACKAGE_CONTACT "${ZARVOK_MAINTAINER}")
  set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
  # With DESTDIR the install scripts see the package's own prefix, which
  # the desktop entry names, while the files go into CPack's staging folder.
  set(CPACK_SET_DESTDIR ON)
  set(CPACK_INSTALL_PREFIX "/usr")
  set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
  set(CPACK_MONOLITHIC_INSTALL ON)
  set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};launcher;/")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZARVOK_HOMEPAGE}")
  zarvok_package_description("${ZARVOK_CHANNEL}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
  # The libraries come from the binary; beside them the web process sandbox
  # (bwrap and its D-Bus proxy) and the fonts the layout and pages name.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy, fonts-wqy-microhei, fonts-wine")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  include(CPack)
  unset(_zarvok_app_id)
  unset(_zarvok_exe)
endif()

# Needs the per-channel launchers of cmake/ChannelTable.cmake and the
# display tests' launchers, which exist only at the end of the top level.
function(zarvok_packaging_late)
  # CMake's names against the program's own, for channels that show each
  # rule: a plain one, test mode, negatives and both ends of the range.
  if(TARGET core_tests)
    set(rows "")
    foreach(channel 989 0 17 -7 2147483647 -2147483648)
      zarvok_check_channel("${channel}")
      zarvok_app_identity("${channel}" app_id exe)
      string(APPEND rows "{${channel}LL, \"${app_id}\", \"${exe}\"},\n")
    endforeach()
    file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/generated/cmake_app_identity_rows.inc"
         CONTENT "${rows}")
    target_sources(core_tests PRIVATE tests/unit/app_identity_test.cpp)
    target_include_directories(core_tests PRIVATE "${CMAKE_BINARY_DIR}/generated")
    add_test(NAME package.channel_number
      COMMAND "${ZARVOK_PYTHON3}" -m unittest -v test_channel_number
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/tests/package")
    set_tests_properties(package.channel_number PROPERTIES
      ENVIRONMENT "ZARVOK_CMAKE=${CMAKE_COMMAND};ZARVOK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()

  if(NOT TARGET zarvok-launcher)
    return()
  endif()
  # For portal operators: one package per channel of the table, built from
  # the per-channel launchers, into <dir>/packages.
  set(packages "")
  foreach(channel IN LISTS ZARVOK_TABLE_CHANNELS)
    if(NOT TARGET channel-launcher-${channel})
      continue()
    endif()
    zarvok_install_channel("${channel}" channel-launcher-${channel} channel-${channel} EXCLUDE_FROM_ALL)
    zarvok_channel_cpack_config("${channel}" channel-${channel} config
                                COLLECT "${CMAKE_BINARY_DIR}/packages")
    add_custom_target(package-channel-${channel}
      COMMAND "${CMAKE_CPACK_COMMAND}" --config "${config}"
      DEPENDS channel-launcher-${channel}
      COMMENT "Packing the launcher of channel ${channel}" VERBATIM)
    list(APPEND packages package-channel-${channel})
  endforeach()
  add_custom_target(channel-packages DEPENDS ${packages})

  # The package test's package: the display tests' launcher, whose table is
  # the demo portal's, packed as channel 989's package is.
  if(TARGET zarvok-launcher-989)
    zarvok_install_channel(989 zarvok-launcher-989 demo-989 EXCLUDE_FROM_ALL)
    zarvok_channel_cpack_config(989 demo-989 config)
    # It binds the demo portal's fixed port, as the display tests of
    # portal channels do.
    add_test(NAME package.deb
      COMMAND "${ZARVOK_PYTHON3}" -m unittest -v test_package
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}/tests/package")
    set_tests_properties(package.deb PROPERTIES
      LABELS package TIMEOUT 600 RESOURCE_LOCK demo-portal-port
      ENVIRONMENT "ZARVOK_BUILD_DIR=${CMAKE_BINARY_DIR};ZARVOK_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL zarvok_packaging_late)
