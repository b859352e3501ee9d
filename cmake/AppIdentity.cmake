# The names a channel's build is known by on a desktop.  They must stay what
# AppId() and InstalledExecutableName() in app/app_identity.cpp give, or the
# installed entry and icon would not match the program's windows; the
# identity test in tests/unit compares the two for a table of channels.
include_guard(GLOBAL)

# A channel as the program holds it: a signed 32-bit decimal.  A leading zero
# would make the generated C++ literal octal (010 is channel 8) and a value
# out of range would wrap, so both stop the configuration here.
function(zarvok_check_channel channel)
  if(NOT channel MATCHES "^(0|-?[1-9][0-9]*)$")
    message(FATAL_ERROR "channel must be a decimal integer without leading zeros, got '${channel}'")
  endif()
  string(REGEX REPLACE "^-" "" digits "${channel}")
  string(LENGTH "${digits}" length)
  if(channel MATCHES "^-")
    set(limit 2147483648)
  else()
    set(limit 2147483647)
  endif()
  # Compared as text of equal length: math(EXPR) itself is 64-bit, but the
  # digits may be longer than that.
  if(length GREATER 10 OR (length EQUAL 10 AND digits STRGREATER limit))
    message(FATAL_ERROR "channel must fit a signed 32-bit integer, got '${channel}'")
  endif()
endfunction()

# out_app_id: the reverse-DNS id (desktop entry, AppStream component, icon,
# window class).  A D-Bus name element may not begin with a digit nor hold
# '-', hence "ch" and '_' for the sign.  out_executable: the installed name.
function(zarvok_app_identity channel out_app_id out_executable)
  string(REGEX REPLACE "^-" "_" number "${channel}")
  set(${out_app_id} "io.zarvok.Launcher.ch${number}" PARENT_SCOPE)
  set(${out_executable} "zarvok-launcher-${channel}" PARENT_SCOPE)
endfunction()
