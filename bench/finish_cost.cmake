# bench_finish_cost: what finishing a one-hour join costs (Info frame, tag
# with 2,000 chapters and a 3 MB cover) against the join's own encoding.
add_executable(bench_finish_cost ${CMAKE_CURRENT_LIST_DIR}/finish_cost_main.cpp)
# The tagged inputs are the finishing tests' own fixtures.
target_link_libraries(bench_finish_cost PRIVATE tessaloop_join tessaloop_testsupport)
