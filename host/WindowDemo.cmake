# trivane-windemo: the window system's demonstration (an X11 window with a child window,
# painted through bitmap sections and blits, reporting clicks and wheel turns).
if(TARGET trivane_system)
  add_executable(trivane-windemo ${CMAKE_CURRENT_LIST_DIR}/WindowDemo.cpp)
  target_link_libraries(trivane-windemo PRIVATE trivane_system)
endif()
