# Proves the layer scan on a small tree of its own: a toolkit file that
# includes the shell, a toolkit header that no list names but a listed file
# includes, a room that includes a room above it, a file of src/platform
# outside every room, a command that includes its sibling or a room it may
# not use, every outside library's header outside its own room (curses, CUPS,
# TagLib, libcue, libcdio, libdiscid, libcurl, ICU, libcsv, OpenSSL, the JSON
# parser),
# a header of ours that brings one in, and a layer that reaches into the tests
# must each be named, and the includes that point down must not.
#
#   cmake -DSCAN=<LayerScan.cmake> -DWORK=<scratch directory> -P LayerScanTest.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${WORK}")
set(root "${WORK}/src")

set(files "")
function(source name text)
  file(WRITE "${root}/${name}" "${text}\n")
  set(files ${files} "${root}/${name}" PARENT_SCOPE)
endfunction()

source(platform/terminal/Term.cpp "#include <curses.h>\n#include \"platform/terminal/Term.h\"")
source(platform/terminal/Term.h "#pragma once\n#include <string>\n#include \"platform/pc/Keys.h\"")
source(platform/terminal/Curses.h "#pragma once\n#include <curses.h>")
source(platform/terminal/Window.h "#pragma once\n#include \"platform/terminal/Curses.h\"")
source(platform/terminal/Window.cpp "#include \"platform/terminal/Window.h\"\n#include <cups/cups.h>")
source(platform/pc/Keys.h "#pragma once\n#include \"platform/dos/Dos.h\"")
source(platform/dos/Dos.h "#pragma once\n#include \"platform/pc/Keys.h\"")
source(platform/printer/Queue.cpp "#include <cups/cups.h>\n#include \"platform/dos/Dos.h\"")
source(platform/media/Tags.cpp "#include <taglib/fileref.h>\n#include <libcue.h>\n#include \"platform/media/Tags.h\"")
source(platform/media/Tags.h "#pragma once\n#include <taglib/tag.h>")
source(platform/unicode/Latin.cpp "#include <unicode/translit.h>")
source(platform/Loose.h "#pragma once")
source(tui/Draw.cpp "#include \"platform/pc/Keys.h\"\n#include \"tui/Draw.h\"\n#include \"tui/Hidden.h\"")
# A header no list names is scanned because a listed file includes it.
file(WRITE "${root}/tui/Hidden.h" "#pragma once\n#include \"records/Record.h\"\n")
source(tui/Draw.h "#pragma once\n  #  include \"shell/Shell.h\"")
source(tui/Sheet.cpp "#include \"platform/unicode/Latin.h\"")
source(records/Record.cpp "#include \"tui/Draw.h\"\n#include \"platform/dos/Dos.h\"")
source(records/Json.cpp "#include <nlohmann/json.hpp>\n#include <csv.h>\n#include <openssl/sha.h>")
source(search/Find.cpp "#include \"records/Record.h\"\n#include <ncursesw/curses.h>\n#include <nlohmann/json.hpp>")
source(sort/Order.cpp "#include \"search/Find.h\"\n#include <cups/cups.h>")
source(output/Print.cpp "#include \"support/ScriptedConsole.h\"\n#include \"platform/printer/Queue.h\"")
source(files/Choose.cpp "#include \"platform/terminal/Window.h\"\n#include \"platform/Loose.h\"")
source(files/Import.cpp "#include \"platform/media/Tags.h\"\n#include <taglib/fileref.h>\n#include <libcue.h>\n#include <unicode/translit.h>\n#include <nlohmann/json.hpp>\n#include <csv.h>\n#include <cdio/cdio.h>\n#include <discid/discid.h>\n#include <curl/curl.h>\n#include <openssl/sha.h>")
source(shell/Shell.h "#pragma once\n#include \"search/Find.h\"\n#include \"sort/Order.h\"")
source(main.cpp "#include \"shell/Shell.h\"\n#include \"platform/terminal/Term.h\"")

execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" "-DSTAMP=${WORK}/stamp" -P "${SCAN}"
                        -- ${files}
                RESULT_VARIABLE status ERROR_VARIABLE out OUTPUT_VARIABLE out2)
string(APPEND out "${out2}")

set(failures "")
if(status EQUAL 0)
  list(APPEND failures "the scan passed a tree that breaks the layer rule")
endif()
if(EXISTS "${WORK}/stamp")
  list(APPEND failures "the scan wrote its stamp although it failed")
endif()
foreach(expected
        "src/tui/Draw.h: includes \"shell/Shell.h\""
        "src/tui/Hidden.h: includes \"records/Record.h\""
        "src/tui/Sheet.cpp: includes \"platform/unicode/Latin.h\""
        "src/platform/pc/Keys.h: includes \"platform/dos/Dos.h\": platform/pc/ may include nothing"
        "src/files/Choose.cpp: includes \"platform/Loose.h\": 'platform' is no layer"
        "src/platform/terminal/Window.cpp: includes <cups/cups.h>"
        "src/platform/Loose.h: folder 'platform' is no layer"
        "src/search/Find.cpp: includes <ncursesw/curses.h>"
        "src/sort/Order.cpp: includes \"search/Find.h\""
        "src/sort/Order.cpp: includes <cups/cups.h>"
        "src/output/Print.cpp: includes \"support/ScriptedConsole.h\""
        "src/files/Choose.cpp: includes \"platform/terminal/Window.h\": files/ may include only"
        "src/files/Choose.cpp: includes \"platform/terminal/Window.h\", which brings in <curses.h>"
        "src/files/Import.cpp: includes \"platform/media/Tags.h\", which brings in <taglib/tag.h>"
        "src/files/Import.cpp: includes <taglib/fileref.h>: TagLib headers belong to src/platform/media alone"
        "src/files/Import.cpp: includes <libcue.h>: libcue headers belong to src/platform/media alone"
        "src/files/Import.cpp: includes <unicode/translit.h>: ICU headers belong to src/platform/unicode alone"
        "src/files/Import.cpp: includes <cdio/cdio.h>: libcdio headers belong to src/platform/media alone"
        "src/files/Import.cpp: includes <discid/discid.h>: libdiscid headers belong to src/platform/media alone"
        "src/files/Import.cpp: includes <curl/curl.h>: libcurl headers belong to src/platform/media alone"
        "src/search/Find.cpp: includes <nlohmann/json.hpp>: the JSON parser headers belong to src/files and src/records alone"
        "src/records/Json.cpp: includes <csv.h>: libcsv headers belong to src/files alone"
        "src/records/Json.cpp: includes <openssl/sha.h>: OpenSSL headers belong to src/files alone")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "not named: ${expected}")
  endif()
endforeach()
foreach(allowed "src/platform/terminal/Term.cpp" "src/platform/terminal/Term.h"
                "src/platform/terminal/Window.h" "src/platform/dos/Dos.h"
                "src/platform/printer/Queue.cpp" "src/platform/media/Tags.cpp"
                "src/platform/media/Tags.h" "src/platform/unicode/Latin.cpp" "src/tui/Draw.cpp"
                "src/records/Record.cpp" "src/shell/Shell.h" "src/main.cpp")
  string(FIND "${out}" "${allowed}:" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "named although its includes point down: ${allowed}")
  endif()
endforeach()
# The JSON parser is at home in records (the disc lookup) as in files, and
# OpenSSL in files.
foreach(allowed "src/records/Json.cpp: includes <nlohmann/json.hpp>"
                "src/files/Import.cpp: includes <nlohmann/json.hpp>"
                "src/files/Import.cpp: includes <openssl/sha.h>")
  string(FIND "${out}" "${allowed}" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "named although the library is at home there: ${allowed}")
  endif()
endforeach()
# The same tree without the offences passes and leaves the stamp.
source(platform/terminal/Window.cpp "#include \"platform/terminal/Window.h\"")
source(platform/pc/Keys.h "#pragma once")
file(REMOVE "${root}/platform/Loose.h")
list(REMOVE_ITEM files "${root}/platform/Loose.h")
source(tui/Draw.h "#pragma once")
file(WRITE "${root}/tui/Hidden.h" "#pragma once\n")
source(tui/Sheet.cpp "#include \"platform/pc/Keys.h\"")
source(records/Json.cpp "#include \"records/Record.h\"")
source(search/Find.cpp "#include \"records/Record.h\"")
source(sort/Order.cpp "#include \"records/Record.h\"")
source(output/Print.cpp "#include \"tui/Draw.h\"\n#include \"platform/printer/Queue.h\"")
source(files/Choose.cpp "#include \"platform/media/Cue.h\"\n#include \"platform/unicode/Latin.h\"\n#include <nlohmann/json.hpp>\n#include <csv.h>")
source(files/Import.cpp "#include \"records/Record.h\"")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${root}" "-DSTAMP=${WORK}/stamp" -P "${SCAN}"
                        -- ${files}
                RESULT_VARIABLE status ERROR_VARIABLE clean)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/stamp")
  list(APPEND failures "the clean tree failed the scan:\n${clean}")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${text}\nScan output:\n${out}")
endif()
message(STATUS "The layer scan named every offence:\n${out}")
