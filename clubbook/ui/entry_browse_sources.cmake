# Field entry and the browse and edit facility: sources of cb_ui and their tests.
set(CB_UI_ENTRY_BROWSE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/browse_boxes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browse_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_table_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_template.cpp
)
set(CB_UI_ENTRY_BROWSE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/browse_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/entry_read_test.cpp
)
