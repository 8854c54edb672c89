# trivane-formdemo: a form read from a text form resource, with window-less pads that react
# to the mouse (the class library's demonstration).
if(TARGET trivane_system)
  include(${CMAKE_SOURCE_DIR}/platform/vcl/FormResource.cmake)
  add_executable(trivane-formdemo ${CMAKE_CURRENT_LIST_DIR}/FormDemo.cpp)
  target_link_libraries(trivane-formdemo PRIVATE trivane_vcl)
  trivane_form_resource(trivane-formdemo ${CMAKE_CURRENT_LIST_DIR}/FormDemo.tfm)
endif()
