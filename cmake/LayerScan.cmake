# The layer rule of src/, checked on the text of every source and header:
#
#   cmake -DROOT=<src> -DLIST=<file of paths, one a line> [-DSTAMP=<file>] -P LayerScan.cmake
#   cmake -DROOT=<src> [-DSTAMP=<file>] -P LayerScan.cmake -- <files...>
#
# A file's layer is its folder under ROOT. A quoted include names a header by
# its folder, and that folder must be the file's own or a layer below it:
#
#   platform <- tui <- records <- (search, sort, output, files) <- shell <- main.cpp
#
# The four command folders stand side by side and never include each other.
# Curses, terminfo, CUPS, libcdio, libdiscid and libcurl headers belong to
# platform alone. Every offence is
# listed, then the scan fails; on success it touches STAMP.
cmake_minimum_required(VERSION 3.22)

set(rank_platform 0)
set(rank_tui 1)
set(rank_records 2)
set(rank_search 3)
set(rank_sort 3)
set(rank_output 3)
set(rank_files 3)
set(rank_shell 4)
set(rank_ 5)  # a file directly in src/: main.cpp, which ties the program together
set(below_platform "nothing of the program")
set(below_tui "platform")
set(below_records "platform and tui")
set(below_search "platform, tui and records")
set(below_sort "${below_search}")
set(below_output "${below_search}")
set(below_files "${below_search}")
set(below_shell "every layer but itself")

# Headers of the terminal and printer libraries, by the name an include gives.
set(platform_only_headers
    "^(n?curses|ncursesw/.*|ncurses/.*|curses/.*|term|termcap|term_entry|unctrl|panel|menu|form|cups/.*|cdio/.*|discid/.*|curl/.*)\\.h$")

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "LayerScan: give -DROOT=<the src directory>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The files come from LIST and after "--".
set(files "")
if(DEFINED LIST)
  file(STRINGS "${LIST}" files)
endif()
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(after_dashes)
    list(APPEND files "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
if(NOT files)
  message(FATAL_ERROR "LayerScan: no files to scan (give a LIST or the files after --)")
endif()

# A header of src/ that a scanned file includes is scanned too, listed or not.
set(offences "")
set(seen "")
set(scanned "")
while(files)
  list(POP_FRONT files file)
  get_filename_component(file "${file}" ABSOLUTE)
  if(file IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${file}")
  file(RELATIVE_PATH rel "${ROOT}" "${file}")
  string(MAKE_C_IDENTIFIER "${rel}" id)
  list(APPEND scanned "${rel}")
  set(layer_${id} "")
  set(uses_${id} "")
  if(rel MATCHES "^\\.\\./")
    list(APPEND offences "${file}: lies outside ${ROOT}")
    continue()
  endif()
  set(layer "")
  if(rel MATCHES "^([^/]+)/")
    set(layer "${CMAKE_MATCH_1}")
    set(layer_${id} "${layer}")
    if(NOT DEFINED rank_${layer})
      list(APPEND offences "src/${rel}: folder '${layer}' is no layer of the program")
      continue()
    endif()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(kind STREQUAL "<")
      set(shown "<${header}>")
    else()
      set(shown "\"${header}\"")
    endif()
    if(header MATCHES "${platform_only_headers}")
      set(brings_${id} "${shown}")
      if(NOT layer STREQUAL "platform")
        list(APPEND offences
             "src/${rel}: includes ${shown}: curses, terminfo and CUPS headers belong to src/platform alone")
      endif()
      continue()
    endif()
    if(kind STREQUAL "<" OR NOT header MATCHES "^([^/]+)/")
      continue()  # a system header, or one beside the file
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(EXISTS "${ROOT}/${header}")
      list(APPEND files "${ROOT}/${header}")
      list(APPEND uses_${id} "${header}")
    endif()
    if(NOT DEFINED rank_${target})
      list(APPEND offences "src/${rel}: includes ${shown}: '${target}' is no layer of the program")
    elseif(NOT target STREQUAL layer AND NOT rank_${target} LESS rank_${layer})
      if(layer STREQUAL "")
        set(where "src/")
      else()
        set(where "${layer}/")
      endif()
      list(APPEND offences
           "src/${rel}: includes ${shown}: ${where} may include only ${below_${layer}}")
    endif()
  endforeach()
endwhile()

# A header of platform that brings in curses, terminfo or CUPS, directly or
# through another, stays inside platform too: above it the library would be
# there all the same.
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(rel IN LISTS scanned)
    string(MAKE_C_IDENTIFIER "${rel}" id)
    if(DEFINED brings_${id})
      continue()
    endif()
    foreach(used IN LISTS uses_${id})
      string(MAKE_C_IDENTIFIER "${used}" used_id)
      if(DEFINED brings_${used_id})
        set(brings_${id} "${brings_${used_id}}")
        set(changed TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
foreach(rel IN LISTS scanned)
  string(MAKE_C_IDENTIFIER "${rel}" id)
  if(layer_${id} STREQUAL "platform")
    continue()
  endif()
  foreach(used IN LISTS uses_${id})
    string(MAKE_C_IDENTIFIER "${used}" used_id)
    if(DEFINED brings_${used_id})
      list(APPEND offences
           "src/${rel}: includes \"${used}\", which brings in ${brings_${used_id}}: curses, terminfo and CUPS headers belong to src/platform alone")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Layer rule broken (${count}):\n  ${text}\n"
                      "Includes point down only: platform <- tui <- records <- "
                      "(search, sort, output, files) <- shell.")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
