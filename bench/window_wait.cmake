# window_wait: from "Start Joining" to the message for a list of files, with
# the window's pause per file, against the pauses and the join without a
# window of the same files.
add_executable(window_wait ${CMAKE_CURRENT_LIST_DIR}/window_wait_main.cpp ${CMAKE_CURRENT_LIST_DIR}/EngineJoin.h)
target_link_libraries(window_wait PRIVATE tessaloop_join tessaloop_testsupport)
target_compile_definitions(window_wait PRIVATE TESSALOOP_PROGRAM="$<TARGET_FILE:tessaloop>")
add_dependencies(window_wait tessaloop tessaloop-decode)
