# The string tables of resources/strings/: checked at configure time, and one constants header per
# English table file written to the build tree (included as "string_ids/<area>.h"). Any change to a
# table file re-runs this step during the build, and a duplicate id or name fails it with the
# places of both lines.

function(marlo_string_tables target)
  set(tables_dir ${CMAKE_SOURCE_DIR}/resources/strings)
  set(output_dir ${CMAKE_BINARY_DIR}/generated)
  file(GLOB_RECURSE tables CONFIGURE_DEPENDS ${tables_dir}/*.strings)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${tables} ${CMAKE_SOURCE_DIR}/tools/string_tables.py)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/string_tables.py
                          ${tables_dir} ${output_dir}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The string tables have faults:\n${errors}")
  endif()
  target_include_directories(${target} PUBLIC ${output_dir})
endfunction()
