# What the launcher reads while it starts: the channel table, the adapter
# identifier and the desktop shortcut.  Included right after zarvok_core is
# declared; the parts that need later targets (the simulated platform, the
# tests, the GTK program) run at the end of the top-level file.

set(ZARVOK_CHANNEL_TABLE "${CMAKE_SOURCE_DIR}/app/channels.tsv" CACHE FILEPATH
    "Channel table compiled into the launcher: tab-separated, one row per channel")
cmake_path(ABSOLUTE_PATH ZARVOK_CHANNEL_TABLE BASE_DIRECTORY "${CMAKE_SOURCE_DIR}"
           OUTPUT_VARIABLE ZARVOK_CHANNEL_TABLE_FILE)
if(NOT EXISTS "${ZARVOK_CHANNEL_TABLE_FILE}")
  message(FATAL_ERROR "ZARVOK_CHANNEL_TABLE: no such file: ${ZARVOK_CHANNEL_TABLE_FILE}")
endif()

# The system interpreter first: the generator needs nothing beyond Python's
# own library, and a per-user one may be gone when CI runs.
find_program(ZARVOK_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT ZARVOK_PYTHON3)
  find_program(ZARVOK_PYTHON3 NAMES python3 REQUIRED)
endif()

# A table is checked on every build that uses it, so a broken row stops the
# build with the checker's message naming the file, line and channel.  Each
# table is an object library of its own: the core only declares the table,
# and an executable picks the one it carries (the display-test launchers take
# the demo table, whose addresses are all on the demo portal).
function(zarvok_table_library name table_file)
  set(cpp "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
  add_custom_command(
    OUTPUT "${cpp}"
    COMMAND "${ZARVOK_PYTHON3}" "${CMAKE_CURRENT_SOURCE_DIR}/scripts/gen_channel_table.py"
            "${table_file}" -o "${cpp}"
    DEPENDS "${table_file}" "${CMAKE_CURRENT_SOURCE_DIR}/scripts/gen_channel_table.py"
    COMMENT "Checking the channel table ${table_file}"
    VERBATIM)
  add_library(${name} OBJECT "${cpp}")
  target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()
zarvok_table_library(zarvok_channel_table "${ZARVOK_CHANNEL_TABLE_FILE}")
zarvok_table_library(zarvok_demo_channel_table "${CMAKE_CURRENT_SOURCE_DIR}/app/demo_channels.tsv")
set(ZARVOK_CHANNEL_TABLE_CPP "${CMAKE_CURRENT_BINARY_DIR}/zarvok_channel_table.cpp")

# Checks and generates the table alone, without compiling anything.
add_custom_target(channel-table DEPENDS "${ZARVOK_CHANNEL_TABLE_CPP}")

target_sources(zarvok_core PRIVATE
  app/channel_table.cpp
  app/channel_traits.cpp
  launcher/adapter_address.cpp
  launcher/desktop_shortcut.cpp
)

# The channel numbers as the table file has them, for one launcher each.
# Only the key column is read; the generator is the one that judges rows.
file(STRINGS "${ZARVOK_CHANNEL_TABLE_FILE}" _zarvok_table_rows REGEX "^-?[0-9]+\t")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ZARVOK_CHANNEL_TABLE_FILE}")
set(ZARVOK_TABLE_CHANNELS "")
foreach(_row IN LISTS _zarvok_table_rows)
  if(_row MATCHES "^(-?[0-9]+)\t")
    list(APPEND ZARVOK_TABLE_CHANNELS "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES ZARVOK_TABLE_CHANNELS)

# One launcher per table channel, differing only in its one-line channel
# source.  Runs in its own scope so that ZARVOK_CHANNEL keeps its cache value.
function(zarvok_channel_launcher channel libs)
  set(ZARVOK_CHANNEL ${channel})
  set(source "${CMAKE_CURRENT_BINARY_DIR}/channels/build_channel_${channel}.cpp")
  configure_file(app/build_channel.cpp.in "${source}" @ONLY)
  add_executable(channel-launcher-${channel} EXCLUDE_FROM_ALL
                 "${source}" $<TARGET_OBJECTS:zarvok_launcher_main>)
  target_link_libraries(channel-launcher-${channel} PRIVATE ${libs})
  set_target_properties(channel-launcher-${channel} PROPERTIES
    OUTPUT_NAME zarvok-launcher-${channel}
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/channels")
endfunction()

function(zarvok_channel_table_late)
  target_sources(zarvok_sim PRIVATE
    platform/sim/sim_netbios.cpp
    platform/sim/sim_shell.cpp
  )

  if(TARGET core_tests)
    target_link_libraries(core_tests PRIVATE zarvok_channel_table)
    target_sources(core_tests PRIVATE
      tests/unit/channel_table_test.cpp
      tests/unit/adapter_address_test.cpp
      tests/unit/desktop_shortcut_test.cpp
    )
    add_test(NAME channel_table.check
      COMMAND "${ZARVOK_PYTHON3}" -m unittest -v test_channel_table_check
      WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests/unit")
    set_tests_properties(channel_table.check PROPERTIES
      ENVIRONMENT "ZARVOK_SOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR};ZARVOK_CXX=${CMAKE_CXX_COMPILER};ZARVOK_CMAKE=${CMAKE_COMMAND}")
  endif()

  # For portal operators: cmake --build <dir> --target all-channels puts
  # channels/zarvok-launcher-<N> in the build folder for every row.  The
  # launchers link what zarvok-launcher links, less its channel.
  if(ZARVOK_BUILD_GTK AND TARGET zarvok-launcher)
    get_target_property(libs zarvok-launcher LINK_LIBRARIES)
    list(REMOVE_ITEM libs zarvok_channel)
    # main.cpp includes GTK; compiled once, not once per channel.
    add_library(zarvok_launcher_main OBJECT EXCLUDE_FROM_ALL app/main.cpp)
    target_link_libraries(zarvok_launcher_main PRIVATE ${libs})
    set(targets "")
    foreach(channel IN LISTS ZARVOK_TABLE_CHANNELS)
      zarvok_channel_launcher(${channel} "${libs}")
      list(APPEND targets channel-launcher-${channel})
    endforeach()
    add_custom_target(all-channels DEPENDS ${targets})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL zarvok_channel_table_late)

include("${CMAKE_CURRENT_LIST_DIR}/Posix.cmake")
