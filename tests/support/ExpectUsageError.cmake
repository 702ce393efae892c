# Runs PROGRAM with ARGS (a ;-list) and fails unless it exits with 2, says "halyard: <what>" on
# standard error and prints nothing on standard output.
#   cmake -DPROGRAM=<halyard> -DARGS=<a;b> -P ExpectUsageError.cmake
execute_process(COMMAND "${PROGRAM}" ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "halyard ${ARGS} exited with ${rc}, not 2:\n${out}${err}")
endif()
if(NOT err MATCHES "^halyard: [^\n]+\n$")
  message(FATAL_ERROR "halyard ${ARGS} did not say what is wrong in one line:\n${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "halyard ${ARGS} printed on standard output:\n${out}")
endif()
