# LookupEnvCheck.cmake on a small project of its own: a test with
# VELM_LOOKUP=0 and one with a loopback VELM_MUSICBRAINZ_URL pass; a test
# without either, and one whose URL only starts like the loopback address,
# are named and fail the check.
#
#   cmake -DCHECK=<LookupEnvCheck.cmake> -DWORK=<scratch directory> -P LookupEnvCheckTest.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src")
file(WRITE "${WORK}/src/CMakeLists.txt" [=[
cmake_minimum_required(VERSION 3.22)
project(lookup_env_check NONE)
enable_testing()
add_test(NAME Off COMMAND true)
set_tests_properties(Off PROPERTIES ENVIRONMENT "A=1;VELM_LOOKUP=0")
add_test(NAME Loopback COMMAND true)
set_tests_properties(Loopback PROPERTIES ENVIRONMENT "VELM_MUSICBRAINZ_URL=http://127.0.0.1:8080")
add_test(NAME Bare COMMAND true)
add_test(NAME LookAlike COMMAND true)
set_tests_properties(LookAlike PROPERTIES ENVIRONMENT "VELM_MUSICBRAINZ_URL=http://127.0.0.1.example.org")
]=])
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build"
                OUTPUT_QUIET RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the scratch project did not configure")
endif()
get_filename_component(bin "${CMAKE_COMMAND}" DIRECTORY)
execute_process(COMMAND "${CMAKE_COMMAND}" "-DCTEST=${bin}/ctest" "-DBUILD=${WORK}/build" -P "${CHECK}"
                RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a test without the lookup's guard")
endif()
foreach(name Bare LookAlike)
  if(NOT said MATCHES "\n +${name}\n")
    message(FATAL_ERROR "the check did not name ${name}:\n${said}")
  endif()
endforeach()
foreach(name Off Loopback)
  if(said MATCHES "\n +${name}\n")
    message(FATAL_ERROR "the check named ${name}, which is guarded:\n${said}")
  endif()
endforeach()
