# The real NetBIOS, shell and Flash cache of a Linux desktop, over getifaddrs,
# the XDG user directories and the home folder.  Kept out of zarvok_core: it
# needs GLib, which the core must never see.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(ZARVOK_GIO REQUIRED IMPORTED_TARGET gio-2.0)

add_library(zarvok_posix STATIC
  platform/posix/ifaddr_netbios.cpp
  platform/posix/xdg_shell.cpp
  platform/posix/flash_cache.cpp
)
target_link_libraries(zarvok_posix PUBLIC zarvok_core PRIVATE PkgConfig::ZARVOK_GIO)

function(zarvok_posix_late)
  if(TARGET core_tests)
    target_sources(core_tests PRIVATE
      tests/unit/ifaddr_netbios_test.cpp
      tests/unit/xdg_shell_test.cpp
    )
    target_link_libraries(core_tests PRIVATE zarvok_posix)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL zarvok_posix_late)
