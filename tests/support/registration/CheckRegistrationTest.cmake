# The registration checks' own test, run by CTest with EXE (RegistrationFixture), BATCH_EXE (BatchFixture),
# FIXTURES (this folder) and CHECKS (the folder of the checks): each case runs a check and wants it to pass,
# or to fail naming what it should.
set(fixture ${FIXTURES}/RegistrationFixture.cpp)
set(unbuilt ${FIXTURES}/UnbuiltFixture.cpp)
set(registered "RegisteredSuite.*:*/ParamSuite.*:TypedSuite/*")
set(stray "StraySuite.*")
set(prefixed "*/PrefixedSuite.*")
set(failures)

# check(name script expect_pass wanted_text args...): runs the check script with the arguments.
function(check name script expect_pass wanted)
    execute_process(COMMAND ${CMAKE_COMMAND} -DEXE=${EXE} ${ARGN} -P ${CHECKS}/${script}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
    set(passed OFF)
    if(result EQUAL 0)
        set(passed ON)
    endif()
    if(expect_pass AND NOT passed)
        set(failure "${name}: failed, expected to pass:\n${out}${err}")
    elseif(NOT expect_pass AND passed)
        set(failure "${name}: passed, expected to fail naming ${wanted}")
    elseif(NOT expect_pass AND NOT "${out}${err}" MATCHES "${wanted}")
        set(failure "${name}: failed without naming ${wanted}:\n${out}${err}")
    endif()
    if(failure)
        set(failures "${failures}${failure}\n" PARENT_SCOPE)
    endif()
endfunction()

check("every test registered by one file" CheckTestFilter.cmake ON ""
      "-DFILES=a.cpp,b.cpp,c.cpp" "-DFILTERS=${registered},${stray},${prefixed}")
check("a test outside every file's filter" CheckTestFilter.cmake OFF "StraySuite\\.IsInNoFilterButItsOwn"
      "-DFILES=a.cpp,c.cpp" "-DFILTERS=${registered},${prefixed}")
check("a test two files' filters take" CheckTestFilter.cmake OFF
      "RegisteredSuite/PrefixedSuite\\.RunsUnderAnotherSuitesName/0 \\(a\\.cpp and c\\.cpp\\)"
      "-DFILES=a.cpp,b.cpp,c.cpp" "-DFILTERS=${registered}:RegisteredSuite/*,${stray},${prefixed}")
check("a file whose every test is held" CheckTestFile.cmake ON "" -DFILE=${fixture} "-DFILTER=")
check("a file whose tests are not built" CheckTestFile.cmake OFF "UnbuiltFixture\\.cpp.*UnbuiltSuite\\.IsInNoExecutable"
      -DFILE=${unbuilt} "-DFILTER=")
check("a file whose tests its filter leaves out" CheckTestFile.cmake OFF "StraySuite\\.IsInNoFilterButItsOwn"
      -DFILE=${fixture} "-DFILTER=${registered}:${prefixed}")

# The batch's executable, whose third file's start-up sets an environment variable.
execute_process(COMMAND ${BATCH_EXE} --gtest_list_tests OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
set(wanted "tests/support/registration/StartUpFixture\\.cpp changes the process at start-up:\n.*VEXO_START_UP_FIXTURE=set")
if(result EQUAL 0)
    string(APPEND failures "a file whose start-up sets an environment variable: the executable started\n")
elseif(NOT "${out}${err}" MATCHES "${wanted}")
    string(APPEND failures "a file whose start-up sets an environment variable: not named:\n${out}${err}\n")
endif()
if(failures)
    message(FATAL_ERROR "${failures}")
endif()
