# Fails when a file of the toolkit-free layers includes a header it may not:
# a Qt header, or a header of a layer above its own or beside it. What each
# layer may include is written in src/README.md:
#   core       core/
#   formats    core/, formats/
#   pictures   core/, formats/, pictures/
#   transfers  core/, formats/, pictures/, transfers/
# The front ends (app, cli) use the library formats only through the core's
# interface and the transfers: each may include core/, transfers/, its own
# folder, and of formats/ and pictures/ only the headers that open
# libraries, hold the settings and the password list, and name the picture
# formats; never the other front end. The editor does not call the
# operating system through core/platform/ either (Qt does that for it).
# No file of the editor runs Qt's event loop itself (processEvents, a
# QEventLoop of its own): long work runs as a job.
# Every call to the operating system lies in core/platform/: no other file of
# src/ (the front ends included) includes a system header or the header of a
# library core/platform/ wraps (iconv, libcrypto).
# Usage: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed_core core)
set(allowed_formats core formats)
set(allowed_pictures core formats pictures)
set(allowed_transfers core formats pictures transfers)
# Every folder of src/ with headers of its own; an include of one of them
# that the rules above do not allow is an include of a higher layer.
file(GLOB project_folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)

set(violations "")
foreach(layer core formats pictures transfers)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
      set(bad "")
      if(target MATCHES "^<(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>]*|q[a-z0-9_]*\\.h)>")
        set(bad "a Qt header")
      elseif(target MATCHES "^\"([A-Za-z0-9_]+)/")
        set(folder ${CMAKE_MATCH_1})
        if(folder IN_LIST project_folders AND NOT folder IN_LIST allowed_${layer})
          set(bad "a header of ${folder}/")
        endif()
      elseif(target MATCHES "^\"[^/\"]+\"")
        set(bad "a header without its layer folder")
      endif()
      if(bad)
        file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
        string(APPEND violations "  ${where}: ${line} (${bad})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

set(public_lower_headers
  formats/LibraryFactory.h formats/Settings.h formats/PakPasswordList.h pictures/ImageFormat.h)
foreach(front app cli)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${front}/*.h ${SOURCE_DIR}/${front}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      if(NOT target MATCHES "^([A-Za-z0-9_]+)/")
        continue()
      endif()
      set(folder ${CMAKE_MATCH_1})
      set(bad "")
      if(folder STREQUAL front OR folder STREQUAL "transfers")
      elseif(folder STREQUAL "core")
        if(front STREQUAL "app" AND target MATCHES "^core/platform/")
          set(bad "the operating system layer, which the editor reaches through Qt")
        endif()
      elseif(folder STREQUAL "formats" OR folder STREQUAL "pictures")
        if(NOT target IN_LIST public_lower_headers)
          set(bad "a format's own header; the front ends go through the core's interface")
        endif()
      elseif(folder IN_LIST project_folders)
        set(bad "a header of ${folder}/")
      endif()
      if(bad)
        file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
        string(APPEND violations "  ${where}: ${line} (${bad})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

set(system_header "^<(unistd|fcntl|termios|poll|dirent|pwd|dlfcn|iconv|io|direct|windows|winbase|winternl|bcrypt|shlobj)\\.h>|^<(sys|openssl|linux)/")
file(GLOB_RECURSE all_sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file IN LISTS all_sources)
  file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
  if(where MATCHES "^core/platform/")
    continue()
  endif()
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" target "${line}")
    if(target MATCHES "${system_header}")
      string(APPEND violations "  ${where}: ${line} (a system header outside core/platform/)\n")
    endif()
  endforeach()
endforeach()

# The editor runs long work as jobs on a thread of their own and returns to
# Qt's event loop: no file of it spins the loop itself, which would let a
# click or a close arrive in the middle of a command.
file(GLOB_RECURSE app_sources ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp)
foreach(file IN LISTS app_sources)
  file(STRINGS ${file} spins REGEX "processEvents|QEventLoop")
  if(spins)
    file(RELATIVE_PATH where ${SOURCE_DIR} ${file})
    string(APPEND violations "  ${where}: runs the event loop itself (processEvents, QEventLoop)\n")
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that break the layers of src/README.md:\n${violations}")
endif()
