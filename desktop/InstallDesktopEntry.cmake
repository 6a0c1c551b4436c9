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

set(program "${CMAKE_INSTALL_PREFIX}/tolvane")
tolvane_exec_value("${program}" exec)
string(REPLACE "\\" "\\\\" tryexec "${program}")
file(READ "${TOLVANE_DESKTOP_SOURCE}" entry)
# The log a file manager opens with Tolvane comes as the one argument (%f).
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec} %f" entry "${entry}")
string(REGEX REPLACE "\nTryExec=[^\n]*" "\nTryExec=${tryexec}" entry "${entry}")

# The MIME package file beside the entry, and the database made from it where a desktop reads it; without
# update-mime-database the package file is installed all the same.
function(tolvane_install_mime data_folder)
  set(packages "${data_folder}/mime/packages")
  message(STATUS "Installing: ${packages}/tolvane-adif.xml")
  file(MAKE_DIRECTORY "${packages}")
  file(COPY_FILE "${TOLVANE_MIME_SOURCE}" "${packages}/tolvane-adif.xml")
  set(CMAKE_INSTALL_MANIFEST_FILES ${CMAKE_INSTALL_MANIFEST_FILES} "${packages}/tolvane-adif.xml" PARENT_SCOPE)
  find_program(update_mime update-mime-database)
  if(update_mime AND "$ENV{DESTDIR}" STREQUAL "")
    execute_process(COMMAND "${update_mime}" "${data_folder}/mime" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed)
      message(STATUS "update-mime-database ${data_folder}/mime failed: the log type shows after the next update")
    endif()
  endif()
endfunction()

tolvane_write_entry("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/tolvane.desktop" "${entry}")
tolvane_install_mime("$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share")

# The user's own menus, for an install to the configured folder on this machine (not a staged DESTDIR install
# and not another --prefix).
if(NOT "${TOLVANE_XDG_DATA_HOME}" STREQUAL "" AND "$ENV{DESTDIR}" STREQUAL ""
   AND "${CMAKE_INSTALL_PREFIX}" STREQUAL "${TOLVANE_CONFIGURED_PREFIX}")
  tolvane_write_entry("${TOLVANE_XDG_DATA_HOME}/applications/tolvane.desktop" "${entry}")
  tolvane_install_mime("${TOLVANE_XDG_DATA_HOME}")
  if(EXISTS "${TOLVANE_ICON_SOURCE}")
    set(icon_folder "${TOLVANE_XDG_DATA_HOME}/icons/hicolor/256x256/apps")
    message(STATUS "Installing: ${icon_folder}/tolvane.png")
    file(MAKE_DIRECTORY "${icon_folder}")
    file(COPY_FILE "${TOLVANE_ICON_SOURCE}" "${icon_folder}/tolvane.png")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${icon_folder}/tolvane.png")
  endif()
endif()
