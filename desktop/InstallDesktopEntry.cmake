# Install-time part of the desktop integration (see CMakeLists.txt). Runs with the prefix of the install,
# so `cmake --install build --prefix DIR` gets an entry that starts DIR/tolvane.

# The Exec key takes a command line: a path with blanks or other reserved characters is quoted, and inside the
# quotes ", `, $ and \ are escaped; the key's string escapes then double every backslash, and % is doubled.
function(tolvane_exec_value path out)
  if(path MATCHES "[^A-Za-z0-9/._+,:@=-]")
    string(REPLACE "\\" "\\\\" quoted "${path}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    string(REPLACE "`" "\\`" quoted "${quoted}")
    string(REPLACE "$" "\\$" quoted "${quoted}")
    set(quoted "\"${quoted}\"")
    string(REPLACE "\\" "\\\\" quoted "${quoted}")
  else()
    set(quoted "${path}")
  endif()
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

function(tolvane_write_entry destination text)
  message(STATUS "Installing: ${destination}")
  get_filename_component(folder "${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(WRITE "${destination}" "${text}")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${destination}" PARENT_SCOPE)
endfunction()

if(TOLVANE_PROGRAM_FOLDER STREQUAL "." OR "${TOLVANE_PROGRAM_FOLDER}" STREQUAL "")
  set(program "${CMAKE_INSTALL_PREFIX}/tolvane")
else()
  set(program "${CMAKE_INSTALL_PREFIX}/bin/tolvane")
endif()
tolvane_exec_value("${program}" exec)
string(REPLACE "\\" "\\\\" tryexec "${program}")
file(READ "${TOLVANE_DESKTOP_SOURCE}" entry)
# The log a file manager opens with Tolvane comes as the one argument (%f).
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec} %f" entry "${entry}")
string(REGEX REPLACE "\nTryExec=[^\n]*" "\nTryExec=${tryexec}" entry "${entry}")

# The databases a desktop reads, made again where something was installed into them: shared-mime-info's (the
# log type) and the desktop database (mimeinfo.cache: which entries open which type; GIO, and so most file
# managers and `gio open`, trust a folder's cache over the entries beside it). Without the tools the files are
# installed all the same, and a staged DESTDIR install leaves the databases to its package's own scripts.
function(tolvane_update_database tool folder)
  find_program(tolvane_${tool} ${tool})
  if(tolvane_${tool} AND "$ENV{DESTDIR}" STREQUAL "")
    execute_process(COMMAND "${tolvane_${tool}}" "${folder}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
      message(STATUS "${tool} ${folder} failed: logs open with Tolvane after the next update")
    endif()
  endif()
endfunction()

# The entry and the MIME package file under one data folder, and the databases made from them.
function(tolvane_install_data_folder data_folder)
  tolvane_write_entry("${data_folder}/applications/tolvane.desktop" "${entry}")
  set(packages "${data_folder}/mime/packages")
  message(STATUS "Installing: ${packages}/tolvane-adif.xml")
  file(MAKE_DIRECTORY "${packages}")
  file(COPY_FILE "${TOLVANE_MIME_SOURCE}" "${packages}/tolvane-adif.xml")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${packages}/tolvane-adif.xml")
  tolvane_update_database(update-mime-database "${data_folder}/mime")
  tolvane_update_database(update-desktop-database "${data_folder}/applications")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} PARENT_SCOPE)
endfunction()

tolvane_install_data_folder("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share")

# The user's own menus, for an install to the configured folder on this machine (not a staged DESTDIR install
# and not another --prefix). "user" is the installing user's data folder and default prefix.
set(user_data_folder "${TOLVANE_DESKTOP_DATA_HOME}")
set(user_prefix "${TOLVANE_CONFIGURED_PREFIX}")
if(user_data_folder STREQUAL "user")
  if(DEFINED ENV{XDG_DATA_HOME} AND NOT "$ENV{XDG_DATA_HOME}" STREQUAL "")
    set(user_data_folder "$ENV{XDG_DATA_HOME}")
  elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
    set(user_data_folder "$ENV{HOME}/.local/share")
  else()
    set(user_data_folder "")
  endif()
  if(DEFINED ENV{HOME})
    set(user_prefix "$ENV{HOME}/${TOLVANE_PREFIX_IN_HOME}")
  endif()
endif()
if(NOT "${user_data_folder}" STREQUAL "" AND "$ENV{DESTDIR}" STREQUAL "" AND "${CMAKE_INSTALL_PREFIX}" STREQUAL "${user_prefix}")
  tolvane_install_data_folder("${user_data_folder}")
  if(EXISTS "${TOLVANE_ICON_SOURCE}")
    set(icon_folder "${user_data_folder}/icons/hicolor/256x256/apps")
    message(STATUS "Installing: ${icon_folder}/tolvane.png")
    file(MAKE_DIRECTORY "${icon_folder}")
    file(COPY_FILE "${TOLVANE_ICON_SOURCE}" "${icon_folder}/tolvane.png")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${icon_folder}/tolvane.png")
  endif()
endif()
