# The layer rule of src/, checked on the text of every source and header:
#
#   cmake -DROOT=<src> -DLIST=<file of paths, one a line> [-DSTAMP=<file>] -P LayerScan.cmake
#   cmake -DROOT=<src> [-DSTAMP=<file>] -P LayerScan.cmake -- <files...>
#
# A file's layer is its folder under ROOT; in src/platform it is the room,
# the folder below that ("platform/pc"). A quoted include names a header by
# its folder, and that folder must be the file's own or one the table below
# lets it use:
#
#   platform rooms <- tui <- records <- (search, sort, output, files) <- shell <- main.cpp
#
# The four command folders stand side by side and never include each other.
# Every outside library's headers belong to one room (or layer) alone, and so
# does a header of ours that brings one in. Every offence is listed, then the
# scan fails; on success it touches STAMP.
cmake_minimum_required(VERSION 3.22)

# What each layer may include besides itself. "main" is a file directly in
# src/: main.cpp, which ties the program together.
set(rooms platform/pc platform/dos platform/unicode platform/process platform/printer
          platform/media platform/terminal)
set(uses_platform/pc "")
set(uses_platform/dos platform/pc)
set(uses_platform/unicode platform/pc)
set(uses_platform/process platform/pc platform/dos)
set(uses_platform/printer platform/pc platform/dos)
set(uses_platform/media platform/pc platform/dos platform/unicode)
set(uses_platform/terminal platform/pc platform/dos platform/process platform/unicode)
set(uses_tui platform/pc)
# Above the toolkit every layer has the PC, the DOS services and the process;
# the rooms of outside media (and the plain-Latin forms of their text) only
# the layers that read them: the record form's disc reader and the import.
set(host_rooms tui platform/pc platform/dos platform/process)
set(media_rooms platform/media platform/unicode)
set(uses_records ${host_rooms} ${media_rooms})
set(uses_search records ${host_rooms})
set(uses_sort records ${host_rooms})
set(uses_output records platform/printer ${host_rooms})
set(uses_files records ${host_rooms} ${media_rooms})
set(uses_shell search sort output files records platform/printer ${host_rooms} ${media_rooms})
set(uses_main shell ${uses_shell} platform/terminal)
set(layers ${rooms} tui records search sort output files shell main)

# The outside libraries, by the names their includes give, and the layer
# each belongs to (the JSON parser: the disc lookup's answers in records, the
# JSON of export and import in files).
set(outside libraries_curses libraries_cups libraries_taglib libraries_libcue libraries_libcdio
            libraries_libdiscid libraries_libcurl libraries_icu libraries_libcsv libraries_openssl libraries_json)
set(libraries_curses_name "curses and terminfo")
set(libraries_curses_home platform/terminal)
set(libraries_curses_headers
    "^(n?curses|ncursesw/.*|ncurses/.*|curses/.*|term|termcap|term_entry|unctrl|panel|menu|form)\\.h$")
set(libraries_cups_name "CUPS")
set(libraries_cups_home platform/printer)
set(libraries_cups_headers "^cups/.*")
set(libraries_taglib_name "TagLib")
set(libraries_taglib_home platform/media)
set(libraries_taglib_headers "^(taglib/.*|tag_c\\.h)$")
set(libraries_libcue_name "libcue")
set(libraries_libcue_home platform/media)
set(libraries_libcue_headers "^(libcue\\.h|libcue/.*)$")
set(libraries_libcdio_name "libcdio")
set(libraries_libcdio_home platform/media)
set(libraries_libcdio_headers "^cdio/.*")
set(libraries_libdiscid_name "libdiscid")
set(libraries_libdiscid_home platform/media)
set(libraries_libdiscid_headers "^discid/.*")
set(libraries_libcurl_name "libcurl")
set(libraries_libcurl_home platform/media)
set(libraries_libcurl_headers "^curl/.*")
set(libraries_icu_name "ICU")
set(libraries_icu_home platform/unicode)
set(libraries_icu_headers "^unicode/.*")
set(libraries_libcsv_name "libcsv")
set(libraries_libcsv_home files)
set(libraries_libcsv_headers "^csv\\.h$")
set(libraries_openssl_name "OpenSSL")
set(libraries_openssl_home files)
set(libraries_openssl_headers "^openssl/.*")
set(libraries_json_name "the JSON parser")
set(libraries_json_home files records)
set(libraries_json_headers "^nlohmann/.*")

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

# The layer of a path below src/ ("tui/Draw.h", "platform/pc/Video.h").
function(layer_of rel out)
  if(rel MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(rel MATCHES "^platform/")
    set(${out} "platform" PARENT_SCOPE)  # no room: refused below
  elseif(rel MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "main" PARENT_SCOPE)
  endif()
endfunction()

# Where a library's headers belong, for a message: "src/files and src/records".
function(home_text lib out)
  set(homes ${${lib}_home})
  list(TRANSFORM homes PREPEND "src/")
  list(JOIN homes " and " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The outside library an include names, or "".
function(library_of header out)
  foreach(lib IN LISTS outside)
    if(header MATCHES "${${lib}_headers}")
      set(${out} "${lib}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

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
  set(includes_${id} "")
  if(rel MATCHES "^\\.\\./")
    list(APPEND offences "${file}: lies outside ${ROOT}")
    continue()
  endif()
  layer_of("${rel}" layer)
  set(layer_${id} "${layer}")
  if(NOT layer IN_LIST layers)
    list(APPEND offences "src/${rel}: folder '${layer}' is no layer of the program")
    continue()
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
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
    library_of("${header}" lib)
    if(lib)
      set(brings_${id} "${lib}")
      set(brought_${id} "${shown}")
      if(NOT layer IN_LIST ${lib}_home)
        home_text(${lib} home)
        list(APPEND offences
             "src/${rel}: includes ${shown}: ${${lib}_name} headers belong to ${home} alone")
      endif()
      continue()
    endif()
    if(kind STREQUAL "<" OR NOT header MATCHES "/")
      continue()  # a system header, or one beside the file
    endif()
    layer_of("${header}" target)
    if(EXISTS "${ROOT}/${header}")
      list(APPEND files "${ROOT}/${header}")
      list(APPEND includes_${id} "${header}")
    endif()
    if(NOT target IN_LIST layers)
      list(APPEND offences "src/${rel}: includes ${shown}: '${target}' is no layer of the program")
    elseif(NOT target STREQUAL layer AND NOT target IN_LIST uses_${layer})
      if(uses_${layer})
        list(JOIN uses_${layer} ", " allowed)
        set(allowed "only ${allowed}")
      else()
        set(allowed "nothing of the program")
      endif()
      list(APPEND offences "src/${rel}: includes ${shown}: ${layer}/ may include ${allowed}")
    endif()
  endforeach()
endwhile()

# A header of ours that brings in an outside library, directly or through
# another, stays in that library's layer too: elsewhere the library would be
# there all the same.
set(changed TRUE)
while(changed)
  set(changed FALSE)
  foreach(rel IN LISTS scanned)
    string(MAKE_C_IDENTIFIER "${rel}" id)
    if(DEFINED brings_${id})
      continue()
    endif()
    foreach(used IN LISTS includes_${id})
      string(MAKE_C_IDENTIFIER "${used}" used_id)
      if(DEFINED brings_${used_id})
        set(brings_${id} "${brings_${used_id}}")
        set(brought_${id} "${brought_${used_id}}")
        set(changed TRUE)
        break()
      endif()
    endforeach()
  endforeach()
endwhile()
foreach(rel IN LISTS scanned)
  string(MAKE_C_IDENTIFIER "${rel}" id)
  foreach(used IN LISTS includes_${id})
    string(MAKE_C_IDENTIFIER "${used}" used_id)
    if(NOT DEFINED brings_${used_id})
      continue()
    endif()
    set(lib "${brings_${used_id}}")
    if(NOT layer_${id} IN_LIST ${lib}_home)
      home_text(${lib} home)
      list(APPEND offences
           "src/${rel}: includes \"${used}\", which brings in ${brought_${used_id}}: ${${lib}_name} headers belong to ${home} alone")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "Layer rule broken (${count}):\n  ${text}\n"
                      "Includes point down only: platform rooms <- tui <- records <- "
                      "(search, sort, output, files) <- shell; each outside library "
                      "stays in its own room.")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
