# The command codes: one named constant per code of resources/menus/*.json and of the hand-kept
# tools/command_codes.json, written to the build tree at configure time (included as
# "command_codes.h"). Any change to a menu, a string table or the hand-kept table re-runs this step
# during the build, and a code or a name given twice fails it.

function(marlo_command_codes target)
  set(resources ${CMAKE_SOURCE_DIR}/resources)
  set(table ${CMAKE_SOURCE_DIR}/tools/command_codes.json)
  set(output_dir ${CMAKE_BINARY_DIR}/generated)
  file(GLOB menus CONFIGURE_DEPENDS ${resources}/menus/*.json)
  file(GLOB tables CONFIGURE_DEPENDS ${resources}/strings/English/*.strings)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${menus} ${tables} ${table} ${CMAKE_SOURCE_DIR}/tools/command_codes.py)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/command_codes.py
                          ${resources} ${table} ${output_dir}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The command codes have faults:\n${errors}")
  endif()
  target_include_directories(${target} PUBLIC ${output_dir})
endfunction()
