# join_overhead: joins ten generated three-minute MP3s through the join engine
# and through the plain sox command, alternating, and prints the median ratio.
add_executable(join_overhead ${CMAKE_CURRENT_LIST_DIR}/join_overhead_main.cpp)
target_link_libraries(join_overhead PRIVATE tessaloop_join)
