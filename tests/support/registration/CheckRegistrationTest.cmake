# The guards' own test, run by CTest: each case tries a guard of the test build on a fixture whose fault is
# known (CMakeLists.txt here), or on one without, and wants it to fail naming the fault, or to pass. The
# discovery of an executable's tests (cmake/VexoTestDiscover.cmake) is run here as the build runs it. FIXTURES
# is this folder, CHECKS the folder of the guards, WORK a folder of the test's own, BUILD the build folder;
# EXE, BATCH_EXE, START_UP_EXE, DUPLICATE_EXE and FAULT_EXE the fixtures' executables; GENERATOR and CXX the
# build's generator and compiler, for the project in alone/.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures)

# expect(name result output wanted...): wanted (its arguments joined) empty, the step must have passed; else
# failed, naming it.
function(expect name result output wanted)
    string(CONCAT wanted "${wanted}" ${ARGN})
    if(wanted STREQUAL "" AND NOT result EQUAL 0)
        set(failure "${name}: failed, expected to pass:\n${output}")
    elseif(NOT wanted STREQUAL "" AND result EQUAL 0)
        set(failure "${name}: passed, expected to fail naming ${wanted}")
    elseif(NOT wanted STREQUAL "" AND NOT output MATCHES "${wanted}")
        set(failure "${name}: failed without naming ${wanted}:\n${output}")
    endif()
    if(failure)
        set(failures "${failures}${failure}\n" PARENT_SCOPE)
    endif()
endfunction()

# run(result_out output_out args...): runs a CMake script with the arguments, in WORK.
function(run result_out output_out)
    execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} WORKING_DIRECTORY ${WORK}
                    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
    set(${result_out} ${result} PARENT_SCOPE)
    set(${output_out} "${output}" PARENT_SCOPE)
endfunction()

# files(name files...): the file list of an executable name, as the build writes it, each file's tests
# labelled with its stem.
function(files name)
    set(paths ${ARGN})
    list(TRANSFORM paths PREPEND ${FIXTURES}/)
    set(content "set(vexo_test_files [==[${paths}]==])\n")
    foreach(file IN LISTS ARGN)
        get_filename_component(stem ${file} NAME_WE)
        string(APPEND content "set(vexo_test_properties_${stem} LABELS ${stem})\n")
    endforeach()
    file(WRITE ${WORK}/${name}_files.cmake "${content}")
endfunction()

# The discovery (the guard for lost tests among its checks) names each test as GoogleTest's own does, with
# its file's properties, and leaves out a test named DISABLED_.
files(Registration RegistrationFixture.cpp)
run(result output -DEXE=${EXE} -DNAME=Registration -DDIR=${WORK} -P ${CHECKS}/VexoTestDiscover.cmake)
expect("the discovery of an executable" "${result}" "${output}" "")
set(script)
if(EXISTS ${WORK}/Registration_tests.cmake)
    file(READ ${WORK}/Registration_tests.cmake script)
endif()
foreach(name "RegisteredSuite.IsRegistered" "Cases/ParamSuite.RunsEachParameter/2" "TypedSuite.RunsEachType<float>")
    if(NOT script MATCHES "add_test\\(\\[=\\[${name}\\]=\\][^\n]*\nset_tests_properties\\(\\[=\\[${name}\\]=\\][^\n]*\\\${vexo_test_properties_RegistrationFixture}")
        string(APPEND failures "the discovery did not register ${name} with its file's properties:\n${script}\n")
    endif()
endforeach()
if(script MATCHES "DISABLED_")
    string(APPEND failures "the discovery registered a test named DISABLED_:\n${script}\n")
endif()

# In a batch, each test is listed with the file that defines it, and labelled so; none is lost.
set(batch MacroFixture.cpp MacroFreeFixture.cpp ConditionalIncludeFixture.cpp MissingIncludeFixture.cpp)
files(Batch ${batch})
run(result output -DEXE=${BATCH_EXE} -DNAME=Batch -DDIR=${WORK} -P ${CHECKS}/VexoTestDiscover.cmake)
expect("the discovery of a batch" "${result}" "${output}" "")
set(script)
if(EXISTS ${WORK}/Batch_tests.cmake)
    file(READ ${WORK}/Batch_tests.cmake script)
endif()
foreach(file IN LISTS batch)
    get_filename_component(stem ${file} NAME_WE)
    if(NOT script MATCHES "set_tests_properties\\(\\[=\\[${stem}\\.[A-Za-z]+\\]=\\][^\n]*\\\${vexo_test_properties_${stem}}")
        string(APPEND failures "the discovery did not label the test of ${file} with its file:\n${script}\n")
    endif()
endforeach()

# The guard for lost tests: a file's test that the executable does not hold; a test listed with a file that
# is none of the executable's.
files(Registration RegistrationFixture.cpp UnbuiltFixture.cpp)
run(result output -DEXE=${EXE} -DNAME=Registration -DDIR=${WORK} -P ${CHECKS}/VexoTestDiscover.cmake)
expect("a file whose test is not built" "${result}" "${output}"
       "UnbuiltFixture\\.cpp defines tests that Registration does not list with it:\n  UnbuiltSuite\\.IsInNoExecutable")
files(Registration UnbuiltFixture.cpp)
run(result output -DEXE=${EXE} -DNAME=Registration -DDIR=${WORK} -P ${CHECKS}/VexoTestDiscover.cmake)
expect("a test listed with a file that is none of the executable's" "${result}" "${output}"
       "RegisteredSuite\\.IsRegistered \\([^)]*RegistrationFixture\\.cpp\\)")

# The guard for lost tests matches each parameterised test by its name, not by its suite: one left out of the
# compile while another of its suite is built is missed. A test listed at a line other than its macro's, as
# a batch's #line off would list every test of the batch, is named with its file.
files(Fault LostParamFixture.cpp LostTypedParamFixture.cpp MisplacedLineFixture.cpp)
run(result output -DEXE=${FAULT_EXE} -DNAME=Fault -DDIR=${WORK} -P ${CHECKS}/VexoTestDiscover.cmake)
expect("a value-parameterised test left out, another of its suite built" "${result}" "${output}"
       "LostParamFixture\\.cpp defines tests that Fault does not list with it:\n  LostParamSuite\\.IsLeftOut\n")
expect("a type-parameterised test left out, another of its suite built" "${result}" "${output}"
       "LostTypedParamFixture\\.cpp defines tests that Fault does not list with it:\n"
       "  LostTypedParamSuite\\.IsLeftOut\n")
expect("a test listed a line above its macro" "${result}" "${output}"
       "MisplacedLineFixture\\.cpp defines tests that Fault lists at other lines[^\n]*:\n"
       "  MisplacedLineSuite\\.IsListedALineAbove: listed at line 4, its macro is at line 5\n")

# Two files of a batch that define a test of one name.
files(Duplicate MacroFreeFixture.cpp DuplicateFixture.cpp)
run(result output -DEXE=${DUPLICATE_EXE} -DNAME=Duplicate -DDIR=${WORK} -P ${CHECKS}/VexoTestDiscover.cmake)
expect("two tests of one name" "${result}" "${output}"
       "MacroFreeFixture\\.SeesNoMacroOfAnotherFile \\((MacroFreeFixture and DuplicateFixture|DuplicateFixture and MacroFreeFixture)\\)")

# A batch whose file's start-up changes the process fails at start, naming the file.
execute_process(COMMAND ${START_UP_EXE} --gtest_list_tests OUTPUT_VARIABLE output ERROR_VARIABLE output
                RESULT_VARIABLE result)
expect("a file whose start-up sets an environment variable" "${result}" "${output}"
       "tests/support/registration/StartUpFixture\\.cpp changes the process at start-up:\n.*VEXO_START_UP_FIXTURE=set")

# The file that compiles in its batch only after another file's include fails alone, named.
run(result output --build ${BUILD} --target RegistrationAloneFixture)
expect("a file that lacks an include" "${result}" "${output}" "MissingIncludeFixture\\.cpp:[0-9]+:[0-9]+: error: [^\n]*mt19937")

# The alone check of a folder executable takes each file of a batch after its first: one that lacks an
# include fails, named, wherever it stands in its batch (alone/CMakeLists.txt). The build goes on after a
# failure, so that each is tried.
run(result output -S ${FIXTURES}/alone -B ${WORK}/alone -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
    -DVEXO_CMAKE=${CHECKS} -DFIXTURES=${FIXTURES})
expect("the configure of a folder executable's alone check" "${result}" "${output}" "")
if(result EQUAL 0)
    set(keep_going -k)
    if(GENERATOR MATCHES "Ninja")
        set(keep_going -k 0)
    endif()
    run(result output --build ${WORK}/alone --target AloneBatch_alone -- ${keep_going})
    foreach(case "second in its batch:AloneSecondFixture" "in the middle of its batch:AloneMiddleFixture"
                 "last in its batch:MissingIncludeFixture")
        string(REPLACE ":" ";" case "${case}")
        list(GET case 0 position)
        list(GET case 1 file)
        expect("a file that lacks an include, ${position}" "${result}" "${output}"
               "${file}\\.cpp:[0-9]+:[0-9]+: error: ")
    endforeach()
endif()

if(failures)
    message(FATAL_ERROR "${failures}")
endif()
