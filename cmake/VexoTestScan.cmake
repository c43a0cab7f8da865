# What a test file defines, read from its source: at configure time by the test builds
# (cmake/VexoTargets.cmake, cmake/VexoTestUnity.cmake) and after each link by the guard that compares it
# with what the executable lists (cmake/VexoTestDiscover.cmake). A test whose suite or name begins with
# DISABLED_ runs only as the child process of another test and is left out.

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

# vexo_test_case_lines(file out): the file's tests as KIND:SUITE:NAME:FIRST:LAST, FIRST the line of the
# macro's name and LAST that of the end of its arguments: the line a compiler gives the test (GCC the first,
# Clang the last, where they differ).
function(vexo_test_case_lines file out)
    file(READ ${file} content)
    set(id "[A-Za-z_][A-Za-z_0-9]*")
    set(gap "[ \t\r\n]*")
    set(cases)
    set(line 1)
    while(content MATCHES "(^|[^A-Za-z_0-9])((${VEXO_TEST_MACROS})\\(${gap}(${id})${gap},${gap}(${id})${gap})")
        set(macro "${CMAKE_MATCH_2}")
        set(entry "${CMAKE_MATCH_3}:${CMAKE_MATCH_4}:${CMAKE_MATCH_5}")
        # The first place the text of the match is found is where the expression matched first.
        string(FIND "${content}" "${CMAKE_MATCH_0}" at)
        string(LENGTH "${CMAKE_MATCH_1}" lead)
        math(EXPR at "${at} + ${lead}")
        string(SUBSTRING "${content}" 0 ${at} before)
        string(REGEX MATCHALL "\n" newlines "${before}")
        list(LENGTH newlines count)
        math(EXPR line "${line} + ${count}")
        string(REGEX MATCHALL "\n" newlines "${macro}")
        list(LENGTH newlines count)
        math(EXPR last "${line} + ${count}")
        if(NOT entry MATCHES "(^|:)DISABLED_")
            list(APPEND cases "${entry}:${line}:${last}")
        endif()
        string(LENGTH "${macro}" length)
        math(EXPR at "${at} + ${length}")
        string(SUBSTRING "${content}" ${at} -1 content)
        math(EXPR line "${last}")
    endwhile()
    set(${out} ${cases} PARENT_SCOPE)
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
