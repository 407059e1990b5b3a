# Start-up time and idle memory of the program: cmake --build <dir> --target bench_startup
add_custom_target(bench_startup
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/startup.sh $<TARGET_FILE:tessaloop>
  DEPENDS tessaloop
  USES_TERMINAL
  VERBATIM)
