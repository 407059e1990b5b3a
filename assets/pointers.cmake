# The program's icon and pointer files, drawn by a small generator at build
# time and placed beside the program.
qt_add_executable(tessaloop_pointergen
  ${CMAKE_CURRENT_LIST_DIR}/pointergen/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointergen/Drawings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointergen/Drawings.h
  ${CMAKE_CURRENT_LIST_DIR}/pointergen/IconFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pointergen/IconFile.h)
target_link_libraries(tessaloop_pointergen PRIVATE Qt6::Gui)

set(TESSALOOP_POINTER_FILES
  ${TESSALOOP_PROGRAM_DIR}/tessaloop.png
  ${TESSALOOP_PROGRAM_DIR}/tessaloop-48.png
  ${TESSALOOP_PROGRAM_DIR}/tessaloop-64.png
  ${TESSALOOP_PROGRAM_DIR}/tessaloop-128.png
  ${TESSALOOP_PROGRAM_DIR}/tessaloop.ico
  ${TESSALOOP_PROGRAM_DIR}/HAND-M.CUR
  ${TESSALOOP_PROGRAM_DIR}/drag.ico)
add_custom_command(
  OUTPUT ${TESSALOOP_POINTER_FILES}
  COMMAND tessaloop_pointergen ${TESSALOOP_PROGRAM_DIR}
  DEPENDS tessaloop_pointergen
  COMMENT "Drawing the icon and pointer files"
  VERBATIM)
add_custom_target(tessaloop_pointers ALL DEPENDS ${TESSALOOP_POINTER_FILES})
add_dependencies(tessaloop tessaloop_pointers)
