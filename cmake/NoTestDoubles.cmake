# Fails when the built program holds a symbol of a test double.
#
#   cmake -DBINARY=<velm> -DNM=<nm> -DNAMES=<name|name...> -P NoTestDoubles.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no program at ${BINARY}")
endif()
execute_process(COMMAND "${NM}" -C "${BINARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${BINARY} failed (${status})")
endif()
# A program without symbols would pass for the wrong reason.
if(NOT symbols MATCHES "velm::RunProgram")
  message(FATAL_ERROR "${BINARY} shows no symbol of the program; nm cannot judge it")
endif()
string(REGEX MATCHALL "[^\n]*(${NAMES})[^\n]*" found "${symbols}")
if(found)
  list(LENGTH found count)
  list(SUBLIST found 0 10 shown)
  list(JOIN shown "\n  " text)
  message(FATAL_ERROR "${BINARY} holds ${count} symbols of test doubles (${NAMES}):\n  ${text}")
endif()
message(STATUS "${BINARY}: no symbol of ${NAMES}")
