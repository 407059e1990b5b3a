# bench_decode_many: 200 one-second MP3s decoded by one tessaloop-decode
# process and by one ffmpeg process each (the join's arguments of today);
# prints both times and their ratio.
add_executable(bench_decode_many ${CMAKE_CURRENT_LIST_DIR}/decode_many.cpp)
# The inputs are made by the tests' fixtures; the ffmpeg arguments are the
# join's own.
target_link_libraries(bench_decode_many PRIVATE tessaloop_join tessaloop_testsupport)
target_compile_definitions(bench_decode_many PRIVATE
  TESSALOOP_DECODE_PROGRAM="$<TARGET_FILE:tessaloop-decode>")
add_dependencies(bench_decode_many tessaloop-decode)
