# What a test file defines, read from its source: at configure time by the test builds
# (cmake/VexoTargets.cmake, cmake/VexoTestUnity.cmake) and at test time by the checks that compare it with
# what an executable holds (cmake/CheckTestFile.cmake). A test whose suite or name begins with DISABLED_
# runs only as the child process of another test and is left out.

set(VEXO_TEST_MACROS "TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P")

# vexo_test_cases(file out): the file's tests as KIND:SUITE:NAME, KIND one of the macros above.
function(vexo_test_cases file out)
    file(READ ${file} content)
    set(id "[A-Za-z_][A-Za-z_0-9]*")
    set(gap "[ \t\r\n]*")
    string(REGEX MATCHALL "(^|[^A-Za-z_0-9])(${VEXO_TEST_MACROS})\\(${gap}${id}${gap},${gap}${id}" found
           "${content}")
    set(cases)
    foreach(match IN LISTS found)
        string(REGEX REPLACE "^[^A-Za-z_]*(${VEXO_TEST_MACROS})\\(${gap}(${id})${gap},${gap}(${id})$"
               "\\1:\\2:\\3" entry "${match}")
        if(NOT entry MATCHES "(^|:)DISABLED_")
            list(APPEND cases ${entry})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES cases)
    set(${out} ${cases} PARENT_SCOPE)
endfunction()

# vexo_test_first_arguments(file macros out): the names that open the argument lists of the macros (a
# regular expression of their names) in the file, each once.
function(vexo_test_first_arguments file macros out)
    file(READ ${file} content)
    string(REGEX MATCHALL "(^|[^A-Za-z_0-9])(${macros})\\([ \t\r\n]*[A-Za-z_][A-Za-z_0-9]*" found "${content}")
    set(names)
    foreach(match IN LISTS found)
        string(REGEX REPLACE ".*\\([ \t\r\n]*" "" name "${match}")
        list(APPEND names ${name})
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# vexo_test_suites(file out): the names of the test suites a test file defines: plain, fixture,
# parameterised and typed tests.
function(vexo_test_suites file out)
    vexo_test_first_arguments(${file} "${VEXO_TEST_MACROS}" suites)
    set(${out} ${suites} PARENT_SCOPE)
endfunction()

# vexo_test_prefixes(file out): the instantiation prefixes of the file's parameterised and typed suites
# (the first argument of INSTANTIATE_TEST_SUITE_P and its kin), which head their tests' names as a suite
# name would.
function(vexo_test_prefixes file out)
    vexo_test_first_arguments(${file} "INSTANTIATE_(TEST_SUITE|TEST_CASE|TYPED_TEST_SUITE|TYPED_TEST_CASE)_P"
                              prefixes)
    set(${out} ${prefixes} PARENT_SCOPE)
endfunction()

# vexo_test_defined_macros(file out): the macros the file #defines.
function(vexo_test_defined_macros file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*define[ \t]+[A-Za-z_]")
    set(macros)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z_0-9]*).*" "\\1" macro "${line}")
        list(APPEND macros ${macro})
    endforeach()
    list(REMOVE_DUPLICATES macros)
    set(${out} ${macros} PARENT_SCOPE)
endfunction()

# vexo_test_filter_regex(filter out): a GoogleTest filter of positive patterns (':'-separated, with * and
# ?) as one regular expression over full test names.
function(vexo_test_filter_regex filter out)
    string(REPLACE ":" ";" patterns "${filter}")
    set(alternatives)
    foreach(pattern IN LISTS patterns)
        if(pattern STREQUAL "")
            continue()
        endif()
        string(REGEX REPLACE "([].+^$()|[\\\\])" "\\\\\\1" pattern "${pattern}")
        string(REPLACE "*" ".*" pattern "${pattern}")
        string(REPLACE "?" "." pattern "${pattern}")
        list(APPEND alternatives "${pattern}")
    endforeach()
    list(JOIN alternatives "|" joined)
    set(${out} "^(${joined})$" PARENT_SCOPE)
endfunction()

# vexo_test_list(exe filter out): the full test names the executable lists under the GoogleTest filter.
function(vexo_test_list exe filter out)
    execute_process(COMMAND ${exe} --gtest_list_tests "--gtest_filter=${filter}" OUTPUT_VARIABLE listed
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${exe} could not list its tests (${result})")
    endif()
    vexo_test_listing("${listed}" names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# vexo_test_listing(text out): the full test names of a --gtest_list_tests listing.
function(vexo_test_listing text out)
    string(REPLACE ";" "\\;" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names)
    set(suite)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "  #.*" "" line "${line}")
        if(line MATCHES "^([^ ].*\\.)$")
            set(suite "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  +([^ ]+)")
            list(APPEND names "${suite}${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()
