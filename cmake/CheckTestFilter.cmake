# Run as a test: fails when a folder's test executable holds a test that none of its files registers,
# which would otherwise never run. EXE is the executable, FILTER the union of its files' filters.
foreach(filter "" "${FILTER}")
    execute_process(COMMAND ${EXE} --gtest_list_tests "--gtest_filter=${filter}-*.DISABLED_*"
                    OUTPUT_VARIABLE listed RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${EXE} could not list its tests (${result})")
    endif()
    list(APPEND lists "${listed}")
endforeach()
list(GET lists 0 all)
list(GET lists 1 registered)
if(NOT all STREQUAL registered)
    message(FATAL_ERROR "${EXE} holds tests that no test file's suites name; all:\n${all}\nregistered:\n"
                        "${registered}")
endif()
