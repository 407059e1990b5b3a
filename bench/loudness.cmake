# bench_loudness: six generated three-minute MP3s joined by the window's
# join as it is, with a decoder that measures nothing (no ReplayGain), and
# levelled (--level); prints the median cost of each.
add_executable(bench_decode_unmetered ${CMAKE_CURRENT_LIST_DIR}/unmetered_decode_main.cpp)
target_link_libraries(bench_decode_unmetered PRIVATE tessaloop_decode)
add_executable(bench_loudness ${CMAKE_CURRENT_LIST_DIR}/loudness_main.cpp)
target_link_libraries(bench_loudness PRIVATE tessaloop_join tessaloop_testsupport)
target_compile_definitions(bench_loudness PRIVATE
  TESSALOOP_PROGRAM="$<TARGET_FILE:tessaloop>"
  UNMETERED_DECODER="$<TARGET_FILE:bench_decode_unmetered>")
add_dependencies(bench_loudness tessaloop tessaloop-decode bench_decode_unmetered)
