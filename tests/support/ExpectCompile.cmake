# Compiles one source for syntax only and checks the compiler's verdict:
#   EXPECT=compiles  the source must compile without a warning;
#   EXPECT=refused   it must fail, and the compiler's message must match PATTERN (so a
#                    mistyped include or another error cannot pass for the expected refusal).
# COMPILER, SOURCE and INCLUDE (one folder) are required; DEFINE is optional (NAME=VALUE).
set(command "${COMPILER}" -std=c++17 -fsyntax-only -Wall -Wextra -Werror "-I${INCLUDE}")
if(DEFINE)
  list(APPEND command "-D${DEFINE}")
endif()
execute_process(COMMAND ${command} "${SOURCE}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} ${DEFINE} should compile but does not:\n${out}")
  endif()
elseif(EXPECT STREQUAL "refused")
  if(status EQUAL 0)
    message(FATAL_ERROR "${SOURCE} ${DEFINE} compiles, but the compiler must refuse it")
  endif()
  if(NOT out MATCHES "${PATTERN}")
    message(FATAL_ERROR "${SOURCE} ${DEFINE} is refused for another reason than \"${PATTERN}\":\n${out}")
  endif()
else()
  message(FATAL_ERROR "EXPECT must be compiles or refused")
endif()
