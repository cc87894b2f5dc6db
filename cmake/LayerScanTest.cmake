# Proves the layer scan on a small tree of its own: a toolkit file that
# includes the shell, a toolkit header that no list names but a listed file
# includes, a command that includes curses, a command that includes its
# sibling, a command that includes a platform header that brings in curses
# and a layer that reaches into the tests must each be named, and
# the includes that point down must not.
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

source(platform/Term.cpp "#include <curses.h>\n#include \"platform/Term.h\"")
source(platform/Term.h "#pragma once\n#include <string>")
source(platform/Curses.h "#pragma once\n#include <curses.h>")
source(platform/Window.h "#pragma once\n#include \"platform/Curses.h\"")
source(platform/Window.cpp "#include \"platform/Window.h\"")
source(tui/Draw.cpp "#include \"platform/Term.h\"\n#include \"tui/Draw.h\"\n#include \"tui/Hidden.h\"")
# A header no list names is scanned because a listed file includes it.
file(WRITE "${root}/tui/Hidden.h" "#pragma once\n#include \"records/Record.h\"\n")
source(tui/Draw.h "#pragma once\n  #  include \"shell/Shell.h\"")
source(records/Record.cpp "#include \"tui/Draw.h\"\n#include \"platform/Term.h\"")
source(search/Find.cpp "#include \"records/Record.h\"\n#include <ncursesw/curses.h>")
source(sort/Order.cpp "#include \"search/Find.h\"\n#include <cups/cups.h>")
source(output/Print.cpp "#include \"support/ScriptedConsole.h\"")
source(files/Choose.cpp "#include \"platform/Window.h\"")
source(shell/Shell.h "#pragma once\n#include \"search/Find.h\"\n#include \"sort/Order.h\"")
source(main.cpp "#include \"shell/Shell.h\"\n#include \"platform/Term.h\"")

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
        "src/search/Find.cpp: includes <ncursesw/curses.h>"
        "src/sort/Order.cpp: includes \"search/Find.h\""
        "src/sort/Order.cpp: includes <cups/cups.h>"
        "src/output/Print.cpp: includes \"support/ScriptedConsole.h\""
        "src/files/Choose.cpp: includes \"platform/Window.h\", which brings in <curses.h>")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "not named: ${expected}")
  endif()
endforeach()
foreach(allowed "src/platform/Term.cpp" "src/platform/Window.h" "src/platform/Window.cpp" "src/tui/Draw.cpp" "src/records/Record.cpp"
                "src/shell/Shell.h" "src/main.cpp")
  string(FIND "${out}" "${allowed}:" at)
  if(NOT at EQUAL -1)
    list(APPEND failures "named although its includes point down: ${allowed}")
  endif()
endforeach()

# The same tree without the offences passes and leaves the stamp.
source(tui/Draw.h "#pragma once")
file(WRITE "${root}/tui/Hidden.h" "#pragma once\n")
source(search/Find.cpp "#include \"records/Record.h\"")
source(sort/Order.cpp "#include \"records/Record.h\"")
source(output/Print.cpp "#include \"tui/Draw.h\"")
source(files/Choose.cpp "#include \"platform/Term.h\"")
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
