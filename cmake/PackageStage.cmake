# Builds the Debian package as a user would (an optimized build, so the
# package carries every hardening flag) and unpacks it into a staging tree,
# as `dpkg -i` would lay it out under /, for the installed-program tests.
#
#   cmake -DSOURCE=<source dir> -DTREE=<package build dir> -DGENERATOR=<generator>
#         -DOUT=<package dir> -DCPACK=<cpack> -DCMAKE=<cmake> -P PackageStage.cmake
#
# TREE is kept from run to run, so only what changed is built again.
# Leaves OUT/velmora.deb and OUT/root/usr/...
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${CMAKE}" -S "${SOURCE}" -B "${TREE}" -G "${GENERATOR}"
                        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELM_TESTS=OFF -DVELM_WERROR=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the package build failed (${status}):\n${log}")
endif()
execute_process(COMMAND "${CMAKE}" --build "${TREE}" --parallel 4
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the package build failed (${status}):\n${log}")
endif()
execute_process(COMMAND "${CPACK}" -G DEB -B "${OUT}" -D CPACK_DEBIAN_FILE_NAME=velmora.deb
                WORKING_DIRECTORY "${TREE}" RESULT_VARIABLE status OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(NOT status EQUAL 0 OR NOT EXISTS "${OUT}/velmora.deb")
  message(FATAL_ERROR "cpack -G DEB failed (${status}):\n${log}")
endif()
execute_process(COMMAND dpkg-deb -x "${OUT}/velmora.deb" "${OUT}/root" RESULT_VARIABLE status
                ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed (${status}):\n${log}")
endif()
message(STATUS "Staged ${OUT}/velmora.deb in ${OUT}/root")
