# bench_scan: fills the FileList from a generated tree of 100,000 files in
# 5,000 folders through the real folder scan, beside `find`, and times the
# list edits on a 100,000-entry list.
add_executable(bench_scan ${CMAKE_CURRENT_LIST_DIR}/scan_main.cpp)
# The dialogs and the list view are the tests' plain stand-ins, from the
# test support library.
target_link_libraries(bench_scan PRIVATE tessaloop_filelist tessaloop_testsupport)
