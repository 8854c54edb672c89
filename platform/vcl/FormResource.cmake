# trivane_form_resource(TARGET FILE): builds a text form file (.tfm) into TARGET.
#
# The file becomes a generated source that registers the text under the class name of its
# root object ("object SynthForm: TSynthEditorForm" registers "TSynthEditorForm") and
# defines `const char* FormResource_<ClassName>()`, which returns the text. A form in a
# static library should call that function (e.g. in its constructor) so that the linker
# keeps the resource; InitInheritedComponent then finds it by class name.
set(TRIVANE_FORM_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/FormResourceEmbed.cmake)

function(trivane_form_resource target file)
  get_filename_component(abs ${file} ABSOLUTE)
  get_filename_component(stem ${file} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/form_resources/${stem}.tfm.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -P ${TRIVANE_FORM_RESOURCE_SCRIPT}
    DEPENDS ${abs} ${TRIVANE_FORM_RESOURCE_SCRIPT}
    COMMENT "Building form resource ${stem}.tfm"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
