# Turns the property list JSON into a byte array placed in the ELF section
# ".fennick_vreks", so a host or the probe can read it from the module file
# without running any of its code. Section and visibility attributes exist only
# for ELF objects: elsewhere (the Windows build carries the list as a resource)
# the generated unit is empty. The array is written 16 bytes to a line.
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
set(bytes "")
foreach(start RANGE 0 ${hex_length} 32)
  string(SUBSTRING "${content}" ${start} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
  if(line)
    string(APPEND bytes "    ${line}\n")
  endif()
endforeach()
file(WRITE ${OUTPUT}
"// Generated from resources/fennick.json; do not edit.\n"
"#if defined(__ELF__)\n"
"extern \"C\" __attribute__((section(\".fennick_vreks\"), used, visibility(\"hidden\")))\n"
"const unsigned char kFennickPropertyList[${byte_count}] = {\n${bytes}};\n"
"#endif\n")
