# The report frame and the four grading reports: sources of cb_core and their tests.
set(CB_CORE_REPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/report_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_club_analysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_club_summary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_game_columns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_game_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_personal_analysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_personal_summary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_print.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_tally.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_write.cpp
)
set(CB_CORE_REPORT_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_test_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_streams_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_actions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_game_line_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_tally_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/report_plain_numbers_test.cpp
)

# The expected report streams are kept in step with the layouts that make_expected.py encodes.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME report_expected_streams_current
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/reports/make_expected.py --check)
endif()
