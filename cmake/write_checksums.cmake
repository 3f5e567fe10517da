# Run at the end of installation: writes the SHA-256 sum of every file this
# installation put in place to FENNICK_SUMS_FILE (relative to the prefix), one
# "<sum>  <path>" line per file in the format sha256sum --check reads.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(lines "")
set(files ${CMAKE_INSTALL_MANIFEST_FILES})
list(SORT files)
foreach(file IN LISTS files)
  file(RELATIVE_PATH relative "${prefix}" "${file}")
  if(IS_DIRECTORY "${file}" OR relative STREQUAL FENNICK_SUMS_FILE)
    continue()
  endif()
  file(SHA256 "${file}" sum)
  string(APPEND lines "${sum}  ${relative}\n")
endforeach()
file(WRITE "${prefix}/${FENNICK_SUMS_FILE}" "${lines}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${prefix}/${FENNICK_SUMS_FILE}")
message(STATUS "Sums: ${prefix}/${FENNICK_SUMS_FILE}")
