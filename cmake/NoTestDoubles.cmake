# Fails when the built program holds a symbol of a test double.
#
#   cmake -DBINARY=<velm> -DNM=<nm> -DNAMES=<name|name...> -P NoTestDoubles.cmake
cmake_minimum_required(VERSION 3.22)
if(NOT EXISTS "${BINARY}")
  message(FATAL_ERROR "no program at ${BINARY}")
endif()
# nm's listing goes to a file that is then read line by line: a regular
# expression over the whole listing as one string takes minutes.
get_filename_component(listing "${BINARY}.symbols" ABSOLUTE)
execute_process(COMMAND "${NM}" -C "${BINARY}" OUTPUT_FILE "${listing}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -C ${BINARY} failed (${status})")
endif()
# A program without symbols would pass for the wrong reason.
file(STRINGS "${listing}" program REGEX "velm::RunProgram" LIMIT_COUNT 1)
if(NOT program)
  message(FATAL_ERROR "${BINARY} shows no symbol of the program; nm cannot judge it")
endif()
file(STRINGS "${listing}" found REGEX "(${NAMES})")
file(REMOVE "${listing}")
if(found)
  list(LENGTH found count)
  list(SUBLIST found 0 10 shown)
  list(JOIN shown "\n  " text)
  message(FATAL_ERROR "${BINARY} holds ${count} symbols of test doubles (${NAMES}):\n  ${text}")
endif()
message(STATUS "${BINARY}: no symbol of ${NAMES}")
