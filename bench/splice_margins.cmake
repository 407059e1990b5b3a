# bench_splice_margins: how long the lead-ins and run-ons of pieces encoded
# at once must be, and how their splice sounds against one encode.
add_executable(bench_splice_margins ${CMAKE_CURRENT_LIST_DIR}/splice_margins_main.cpp)
target_link_libraries(bench_splice_margins PRIVATE tessaloop_splicesupport)
