# Turns the property list JSON into a byte array placed in the ELF section
# ".fennick_vreks", so a host or the probe can read it from the module file
# without running any of its code.
file(READ ${INPUT} content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
file(WRITE ${OUTPUT}
"// Generated from resources/fennick.json; do not edit.\n"
"extern \"C\" __attribute__((section(\".fennick_vreks\"), used, visibility(\"hidden\")))\n"
"const unsigned char kFennickPropertyList[${byte_count}] = {${bytes}};\n")
