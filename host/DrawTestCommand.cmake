# trivane draw-test draws with the bitmap primitives.
target_link_libraries(trivane PRIVATE trivane_graphics)
