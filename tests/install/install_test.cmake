# Installs the build into a fresh prefix, builds the example host there against
# the installed headers and package configuration, runs it on the installed
# module, runs the installed probe with its default module, checks the installed
# sums, then builds the package and checks what it holds.
# Variables: BUILD_DIR, WORK_DIR, MODULE and PROBE (relative to the prefix),
# GENERATOR (TGZ or ZIP), TOOLCHAIN and EMULATOR for a cross build, LINKER_FLAGS
# of the build (a sanitizer build's example must link the sanitizer runtime).
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGV}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "^\\./" "" MODULE "${MODULE}")  # "./Fennick.dll" in the flat Windows folder
string(REGEX REPLACE "^\\./" "" PROBE "${PROBE}")
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file ${MODULE} ${PROBE} include/fennick/fennick.h include/fennick/memo.h lib/cmake/Fennick/FennickConfig.cmake
        share/fennick/examples/minimal_host/minimal_host.c)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} was not installed")
  endif()
endforeach()

# The example, exactly as installed, against the installed package only.
set(cross)
if(TOOLCHAIN)
  set(cross -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run(${CMAKE_COMMAND} -S ${prefix}/share/fennick/examples/minimal_host -B ${WORK_DIR}/example
    -DFennick_DIR=${prefix}/lib/cmake/Fennick -DCMAKE_BUILD_TYPE=Release "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    ${cross})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/example)
file(GLOB example ${WORK_DIR}/example/minimal_host ${WORK_DIR}/example/minimal_host.exe)
run(${EMULATOR} ${example} ${prefix}/${MODULE})
message(STATUS "minimal host:\n${output}")
if(NOT output MATCHES "every check passed")
  message(FATAL_ERROR "the example host did not pass its checks")
endif()

# The installed probe finds the installed module by itself.
run(${EMULATOR} ${prefix}/${PROBE})
if(NOT output MATCHES "cross-check: all [0-9]+ installed slots")
  message(FATAL_ERROR "the installed probe did not cross-check:\n${output}")
endif()

# Every installed file carries its sum.
file(GLOB_RECURSE sums ${prefix}/*SHA256SUMS*)
file(STRINGS ${sums} lines)
list(LENGTH lines count)
if(count LESS 10)
  message(FATAL_ERROR "too few sums in ${sums}: ${count}")
endif()
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9a-f]+)  (.+)$" matched "${line}")
  file(SHA256 ${prefix}/${CMAKE_MATCH_2} actual)
  if(NOT actual STREQUAL CMAKE_MATCH_1)
    message(FATAL_ERROR "the sum of ${CMAKE_MATCH_2} differs")
  endif()
endforeach()
foreach(file ${MODULE} ${PROBE} include/fennick/fennick.h)
  if(NOT lines MATCHES "  ${file}")
    message(FATAL_ERROR "no sum for ${file}")
  endif()
endforeach()

# The package holds the same tree under one top directory.
run(cpack -G ${GENERATOR} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
file(GLOB package ${WORK_DIR}/package/Fennick-*.tar.gz ${WORK_DIR}/package/Fennick-*.zip)
if(NOT package)
  message(FATAL_ERROR "cpack made no package:\n${output}")
endif()
run(${CMAKE_COMMAND} -E tar tf ${package})
foreach(file ${MODULE} ${PROBE} include/fennick/fennick.h LICENSE README SHA256SUMS)
  if(NOT output MATCHES "/${file}")
    message(FATAL_ERROR "the package lacks ${file}:\n${output}")
  endif()
endforeach()
message(STATUS "package ${package}")
