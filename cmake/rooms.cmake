# The rooms of clubbook: each folder under clubbook/ is one library, and a room may include and
# link only the rooms below it:
#
#   platform <- expr <- store <- ui          the PC, the conversions, the dBASE store, the toolkit
#   formats   (platform, expr)               CSV, JSON, PGN, SVG: text in and out, no store
#   club      (formats, store and below)     the headless service: tables, score, grades, import
#   report    (club and below)               the report frame and the four reports, written
#                                            into a ReportOutput; neither club nor report
#                                            includes ui
#   cli, app  (report, ui and below)         the command line; the screens (the report window
#                                            is app's ReportOutput)
#
# clubbook_room(TARGET ROOM USES rooms... [TESTS_ALSO rooms...]) checks at every build that no
# source or header of the room includes a room outside USES (the library does not build until it
# is mended). Its tests (tests/) may also use the shared test support (testing) and the rooms
# named by TESTS_ALSO: the command line's tests set it beside the screens it must equal.
function(clubbook_room target room)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "USES;TESTS_ALSO")
  file(GLOB room_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER room_files EXCLUDE REGEX "/main\\.cpp$")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${room}_includes.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${room} "-DALLOWED=${arg_USES}" "-DSOURCES=${room_files}"
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_room_includes.cmake
    DEPENDS ${room_files} ${PROJECT_SOURCE_DIR}/cmake/check_room_includes.cmake
    COMMENT "Checking that ${room} includes only the rooms below it" VERBATIM)
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
                                        ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  set(test_stamp ${CMAKE_CURRENT_BINARY_DIR}/${room}_test_includes.checked)
  set(test_uses ${arg_USES} testing ${arg_TESTS_ALSO})
  add_custom_command(OUTPUT ${test_stamp}
    COMMAND ${CMAKE_COMMAND} -DROOM=${room} "-DALLOWED=${test_uses}" "-DSOURCES=${test_files}"
            -DSTAMP=${test_stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_room_includes.cmake
    DEPENDS ${test_files} ${PROJECT_SOURCE_DIR}/cmake/check_room_includes.cmake
    COMMENT "Checking that ${room}'s tests include only the rooms below it" VERBATIM)
  add_custom_target(${target}_room_check DEPENDS ${stamp} ${test_stamp})
  add_dependencies(${target} ${target}_room_check)
  foreach(used IN LISTS arg_USES)
    target_link_libraries(${target} PUBLIC cb_${used})
  endforeach()
endfunction()

# clubbook_room_tests(NAME sources...): a room's unit tests, run against the real program and
# the example club where they need them.
function(clubbook_room_tests name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE cb_test_main)
  add_dependencies(${name} clubbook)
  if("dist" IN_LIST CLUBBOOK_DIRS)
    add_dependencies(${name} example_data)
  endif()
  gtest_discover_tests(${name})
endfunction()
