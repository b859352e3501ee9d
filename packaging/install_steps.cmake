# Runs while a channel's launcher is installed, when the prefix it lands
# under is known: sets ZARVOK_ENTRY_PROGRAM, the program's installed path,
# and writes the desktop entry that starts it.  Included by the install
# script with ZARVOK_ENTRY_TEMPLATE, ZARVOK_ENTRY_OUTPUT,
# ZARVOK_ENTRY_GAMESDIR and the ZARVOK_PKG_* names set.

if(IS_ABSOLUTE "${ZARVOK_ENTRY_GAMESDIR}")
  set(program "${ZARVOK_ENTRY_GAMESDIR}/${ZARVOK_PKG_EXE}")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/${ZARVOK_ENTRY_GAMESDIR}/${ZARVOK_PKG_EXE}")
endif()
cmake_path(NORMAL_PATH program)
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "the launcher's path holds a line break: ${program}")
endif()

# Exec is a command line: a path with a blank or a shell character goes in
# double quotes, inside which ", `, $ and \ take a backslash.  Both keys are
# then strings of the entry file, where a backslash is written twice, and
# Exec's field codes start with %, so a literal % is written twice.
set(exec "${program}")
if(exec MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" try_exec "${program}")

set(ZARVOK_ENTRY_EXEC "${exec}")
set(ZARVOK_ENTRY_TRY_EXEC "${try_exec}")
configure_file("${ZARVOK_ENTRY_TEMPLATE}" "${ZARVOK_ENTRY_OUTPUT}" @ONLY)
set(ZARVOK_ENTRY_PROGRAM "${program}")
