# Runs gedcom-probe with ARGS (a ;-list) and checks its exit code against EXIT and, when
# EXPECTED is given, its standard output against that file byte for byte.
execute_process(COMMAND ${PROBE} ${ARGS} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL EXIT)
  message(FATAL_ERROR "gedcom-probe ${ARGS} exited with ${result}, expected ${EXIT}\n${errors}")
endif()
if(EXPECTED)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "gedcom-probe ${ARGS} printed\n${output}\ninstead of\n${expected}")
  endif()
endif()
