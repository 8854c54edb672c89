# trivane fonts draws through the graphics layer and reads the icon font's glyph list.
target_link_libraries(trivane PRIVATE trivane_graphics trivane_system trivane_qvfont)
add_dependencies(trivane trivane_fontcache)
