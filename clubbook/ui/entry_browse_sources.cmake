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
  ${CMAKE_CURRENT_LIST_DIR}/tests/browse_written_fields_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/entry_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/entry_read_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/entry_table_field_test.cpp
)

# The browse in a real terminal: a small program over a games table, driven in tmux.
if(TARGET cb_ui)
  add_executable(browse_demo ${CMAKE_CURRENT_LIST_DIR}/tests/browse_demo.cpp)
  target_link_libraries(browse_demo PRIVATE cb_ui)
  find_program(TMUX tmux)
  find_program(DBF_DUMP dbf_dump)
  if(TMUX AND DBF_DUMP)
    clubbook_harness_test(e2e_browse_demo 120
                          python3 ${CMAKE_CURRENT_LIST_DIR}/tests/browse_e2e.py
                          $<TARGET_FILE:browse_demo>)
  endif()
endif()
