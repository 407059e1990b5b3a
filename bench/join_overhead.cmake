# join_overhead: joins six generated three-minute MP3s through the join engine,
# plain sox, one-pass ffmpeg and the program's own "--join", in rotating
# order, and prints median ratios.
add_executable(join_overhead ${CMAKE_CURRENT_LIST_DIR}/join_overhead_main.cpp)
# The window's controls and dialogs are the tests' plain stand-ins, from the
# test support library.
target_link_libraries(join_overhead PRIVATE tessaloop_join tessaloop_testsupport)
target_compile_definitions(join_overhead PRIVATE TESSALOOP_PROGRAM="$<TARGET_FILE:tessaloop>")
add_dependencies(join_overhead tessaloop tessaloop-decode)
