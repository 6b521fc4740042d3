# cmake -DOUTPUT=file.cpp -DNAMES=a|b -DFILES=x|y -P embed_texts.cmake
# Writes a C++ source that defines pelko::web::<name>() for each file, holding
# the file's bytes exactly (as a byte array, so no quoting rule can change a
# character).
string(REPLACE "|" ";" NAMES "${NAMES}")
string(REPLACE "|" ";" FILES "${FILES}")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
set(body "// Generated at build time from the files in web/; do not edit.\n#include \"web/texts.hpp\"\n\nnamespace pelko::web {\nnamespace {\n")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  # Keep lines short enough for editors and compilers' diagnostics.
  string(REPEAT "'\\\\x[0-9a-f][0-9a-f]'," 16 sixteen_bytes)
  string(REGEX REPLACE "(${sixteen_bytes})" "\\1\n    " bytes "${bytes}")
  string(APPEND body "constexpr char k_${name}[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND functions "std::string_view ${name}() { return {k_${name}, ${size}}; }\n")
endforeach()
string(APPEND body "}  // namespace\n\n${functions}\n}  // namespace pelko::web\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
