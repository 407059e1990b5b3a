# bench_encode_stage: a long "tessaloop --join" on one core and on all,
# beside sox alone over the same decoded audio, with the memory each takes.
add_executable(bench_encode_stage ${CMAKE_CURRENT_LIST_DIR}/encode_stage_main.cpp)
target_link_libraries(bench_encode_stage PRIVATE tessaloop_join tessaloop_testsupport)
target_compile_definitions(bench_encode_stage PRIVATE TESSALOOP_PROGRAM="$<TARGET_FILE:tessaloop>")
add_dependencies(bench_encode_stage tessaloop tessaloop-decode)
