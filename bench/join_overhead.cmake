# join_overhead: joins ten generated three-minute MP3s through the join engine
# and through the plain sox command, alternating, and prints the median ratio.
add_executable(join_overhead ${CMAKE_CURRENT_LIST_DIR}/join_overhead_main.cpp)
# The window's controls and dialogs are the tests' plain stand-ins.
target_include_directories(join_overhead PRIVATE ${PROJECT_SOURCE_DIR}/tests/join)
target_link_libraries(join_overhead PRIVATE tessaloop_join tessaloop_testsupport)
