# Turns a text form file into a C++ source; run by trivane_form_resource at build time.
file(READ ${INPUT} text)
string(REGEX MATCH "^[ \t\r\n]*(object|inherited|inline)[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*:[ \t]*([A-Za-z_][A-Za-z0-9_]*)" found "${text}")
if(NOT found)
  message(FATAL_ERROR "${INPUT}: the first line must be 'object Name: TClass'")
endif()
set(class ${CMAKE_MATCH_2})
string(FIND "${text}" ")TFM\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT}: the text contains the sequence )TFM\" and cannot be embedded")
endif()
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.
#include \"platform/vcl/FormResource.h\"

static const char Text[] = R\"TFM(${text})TFM\";

const char* FormResource_${class}() {
  static const bool Registered = (RegisterFormResource(\"${class}\", Text), true);
  (void)Registered;
  return Text;
}

[[maybe_unused]] static const char* const Loaded = FormResource_${class}();
")
