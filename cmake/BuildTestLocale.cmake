# cmake -DDIR=<folder> -P BuildTestLocale.cmake: builds the decimal-comma locale the tests use into
# <folder>, unless the system has it. Without localedef the tests that need it skip, so this never fails.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND locale -a OUTPUT_VARIABLE installed ERROR_QUIET)
if(installed MATCHES "(^|\n)de_DE\\.(utf8|UTF-8)(\n|$)")
    message(STATUS "de_DE.UTF-8 is installed")
    return()
endif()
execute_process(COMMAND localedef -i de_DE -f UTF-8 ${DIR}/de_DE.UTF-8 RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(STATUS "localedef failed (${result}): ${errors}")
endif()
