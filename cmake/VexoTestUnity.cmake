# One test executable per test folder and GoogleTest global environment (VEXO_TEST_UNITY): the test files
# are compiled a batch at a time, each batch one translation unit, so that GoogleTest, the standard library
# and the project's headers are parsed and instantiated once per batch instead of once per file.
#
# A batch holds the text of each of its files in turn, under #line directives that keep the file's name and
# lines, for the compiler's messages and for GoogleTest, which lists each test with the file that defines it
# (cmake/VexoTestDiscover.cmake labels the test so). A file's leading comments and preprocessor lines (its
# includes, with their conditions) stay as they are, in their place; the rest of the file goes into a
# namespace named after it, where its anonymous namespace, fixtures and using directives stay its own. A
# file is a translation unit of its own where that namespace would change what it means: it opens a named
# namespace, declares something extern, a PrintTo or an operator (which must be found in their type's
# namespace), or includes a header after its first line of code.
#
# What one file does must not reach the others of its executable: each macro a file defines is undefined
# after it; a file whose start-up (namespace-scope initialisation) changes the process (its environment,
# signal handlers, namespaces, working directory, umask, locale or signal mask) fails its executable at
# start, naming the file (tests/support/StartUpEffects.h), since it must make that change in a GoogleTest
# environment of its own, which gives it an executable of its own. GoogleTest takes one fixture class per
# test suite in a program: a file that defines the fixture of a suite that another file of the executable
# uses too gets an executable of its own (plain tests may share a suite name).
#
# With VEXO_TEST_ALONE_CHECK, each file of a batch after its first is also compiled alone, syntax only, so
# that a file that builds only with what another file of its batch includes fails the build, naming it.

set(VEXO_TEST_UNITY_BATCH 8 CACHE STRING "Test files per translation unit of a test folder's executable")
include(${CMAKE_CURRENT_LIST_DIR}/VexoTestScan.cmake)

# vexo_test_environment(file out): the GoogleTest global environment that the file, or a test header it
# includes, sets up: empty for none, else its class's name without namespaces, or "own" where there are
# several or the file defines a class of that name itself.
function(vexo_test_environment file out)
    set(pending ${file})
    set(seen)
    set(names)
    while(pending)
        list(POP_FRONT pending current)
        list(APPEND seen ${current})
        file(STRINGS ${current} lines REGEX "AddGlobalTestEnvironment|^#include \"tests/")
        foreach(line IN LISTS lines)
            if(line MATCHES "AddGlobalTestEnvironment\\(new ([A-Za-z_0-9:]+)")
                string(REGEX REPLACE ".*::" "" name "${CMAKE_MATCH_1}")
                list(APPEND names ${name})
            elseif(line MATCHES "AddGlobalTestEnvironment")
                list(APPEND names own)
            endif()
            string(REGEX REPLACE "^#include \"(tests/[^\"]+)\".*" "${PROJECT_SOURCE_DIR}/\\1" header "${line}")
            if(EXISTS ${header} AND NOT header IN_LIST seen)
                list(APPEND pending ${header})
            endif()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES names)
    list(LENGTH names count)
    if(count GREATER 1)
        set(names own)
    elseif(names)
        file(STRINGS ${file} local REGEX "(class|struct) ${names}[ :{]")
        if(local)
            set(names own)
        endif()
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# vexo_test_unity(folder DEPS ... FILES ...): the executables of a folder's test files: one for the files
# without a global environment and one for each environment the files share, since GoogleTest sets up
# every environment of a program before its first test. A file whose environment is its own keeps an
# executable of its own.
function(vexo_test_unity folder)
    cmake_parse_arguments(ARG "" "" "DEPS;FILES" ${ARGN})
    set(groups)
    foreach(test IN LISTS ARG_FILES)
        vexo_test_environment(${test} environment)
        if(environment STREQUAL "own")
            vexo_test_executable(${test} DEPS ${ARG_DEPS})
            continue()
        elseif(environment)
            set(group ${folder}_${environment}_tests)
        else()
            set(group ${folder}_tests)
        endif()
        list(APPEND groups ${group})
        list(APPEND files_${group} ${test})
    endforeach()
    list(REMOVE_DUPLICATES groups)
    foreach(group IN LISTS groups)
        vexo_test_unity_executable(${group} DEPS ${ARG_DEPS} FILES ${files_${group}})
    endforeach()
endfunction()

# vexo_test_unity_executable(exe DEPS ... FILES ...): one executable of a folder's test files, and their
# tests.
function(vexo_test_unity_executable exe)
    cmake_parse_arguments(ARG "" "" "DEPS;FILES" ${ARGN})
    set(members)
    set(sources)
    set(checked)
    set(batch)
    set(suites)
    set(fixtures)
    foreach(test IN LISTS ARG_FILES)
        vexo_test_unity_suites(${test} own_suites own_fixtures)
        set(clash OFF)
        foreach(suite IN LISTS own_suites)
            if(suite IN_LIST fixtures OR (suite IN_LIST own_fixtures AND suite IN_LIST suites))
                set(clash ON)
            endif()
        endforeach()
        if(clash)
            vexo_test_executable(${test} DEPS ${ARG_DEPS})
            continue()
        endif()
        list(APPEND suites ${own_suites})
        list(APPEND fixtures ${own_fixtures})
        list(APPEND members ${test})
        vexo_test_unity_split(${test} head body)
        if(body MATCHES "(^|\n)([ \t]*#[ \t]*include|namespace [A-Za-z_:]+ *{|extern |[^\n]*[^A-Za-z_0-9](PrintTo\\(|operator[^A-Za-z_0-9]))")
            list(APPEND sources ${test})
            continue()
        endif()
        # The first file of a batch compiles there as it would alone: only the others need the check.
        if(batch)
            list(APPEND checked ${test})
        endif()
        list(APPEND batch ${test})
        list(LENGTH batch n)
        if(n EQUAL VEXO_TEST_UNITY_BATCH)
            vexo_test_unity_batch(${exe} "${batch}" unit)
            list(APPEND sources ${unit})
            set(batch)
        endif()
    endforeach()
    if(batch)
        vexo_test_unity_batch(${exe} "${batch}" unit)
        list(APPEND sources ${unit})
    endif()
    # Where each file goes follows from its text.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES})
    if(NOT members)
        return()
    endif()

    add_executable(${exe} ${sources})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} vexo_testsupport GTest::gtest GTest::gmock vexo_options)
    vexo_test_compile_options(${exe})
    foreach(test IN LISTS members)
        get_filename_component(stem ${test} NAME_WE)
        set_property(GLOBAL PROPERTY VEXO_TEST_TARGET_${stem} ${exe})
    endforeach()
    vexo_test_register(${exe} ${members})
    if(VEXO_TEST_ALONE_CHECK AND checked)
        vexo_test_alone_check(${exe}_alone ${exe} ${checked})
    endif()
endfunction()

# vexo_test_unity_suites(file suites_out fixtures_out): the test suites of the file, and those of them whose
# fixture class the file defines itself.
function(vexo_test_unity_suites test suites_out fixtures_out)
    vexo_test_cases(${test} cases)
    set(suites)
    foreach(entry IN LISTS cases)
        string(REGEX REPLACE "^[^:]*:([^:]*):.*" "\\1" suite "${entry}")
        list(APPEND suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES suites)
    file(READ ${test} content)
    string(REGEX MATCHALL "(class|struct)[ \t\n]+[A-Za-z_][A-Za-z_0-9]*" classes "${content}")
    list(TRANSFORM classes REPLACE "^(class|struct)[ \t\n]+" "")
    set(fixtures)
    foreach(suite IN LISTS suites)
        if(suite IN_LIST classes)
            list(APPEND fixtures ${suite})
        endif()
    endforeach()
    set(${suites_out} ${suites} PARENT_SCOPE)
    set(${fixtures_out} ${fixtures} PARENT_SCOPE)
endfunction()

# vexo_test_unity_split(file head_out body_out): the file's leading blank, comment and preprocessor lines,
# up to the last point where every conditional among them is closed, which a batch keeps outside the file's
# namespace; and the rest of the file.
function(vexo_test_unity_split test head_out body_out)
    file(READ ${test} body)
    set(head "")
    set(pending "")
    set(depth 0)
    while(body MATCHES "^([ \t]*(//[^\n]*)?|[ \t]*#[ \t]*(ifdef|ifndef|if|endif)?([^\n]*\\\\\n)*[^\n]*)\n")
        set(line "${CMAKE_MATCH_0}")
        if(CMAKE_MATCH_3 STREQUAL "endif")
            math(EXPR depth "${depth} - 1")
        elseif(CMAKE_MATCH_3)
            math(EXPR depth "${depth} + 1")
        endif()
        string(LENGTH "${line}" n)
        string(SUBSTRING "${body}" ${n} -1 body)
        string(APPEND pending "${line}")
        if(depth EQUAL 0)
            string(APPEND head "${pending}")
            set(pending "")
        endif()
    endwhile()
    set(${head_out} "${head}" PARENT_SCOPE)
    set(${body_out} "${pending}${body}" PARENT_SCOPE)
endfunction()

# vexo_test_unity_batch(exe files out): writes one batch's translation unit; out is its path.
function(vexo_test_unity_batch exe files out)
    # Declared here rather than included, so that no header comes before the first file's own.
    string(CONCAT content "// Generated by cmake/VexoTestUnity.cmake.\n"
           "namespace test {\nbool MarkStartUp(const char* file);\n}\n"
           "// What ran before the first file (another translation unit's start-up) is not laid at its door.\n"
           "[[maybe_unused]] static const bool unity_started = test::MarkStartUp(nullptr);\n")
    set_property(GLOBAL APPEND PROPERTY VEXO_TEST_SOURCES_BUILT ${files})
    # The batch holds the files' text.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    foreach(test IN LISTS files)
        get_filename_component(stem ${test} NAME_WE)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${test})
        file(RELATIVE_PATH line_path ${CMAKE_BINARY_DIR} ${test})
        vexo_test_unity_split(${test} head body)
        if(NOT body MATCHES "\n$")
            string(APPEND body "\n")
        endif()
        string(REGEX MATCHALL "\n" lines "${head}")
        list(LENGTH lines first)
        math(EXPR first "${first} + 1")
        string(APPEND content "#line 1 \"${line_path}\"\n${head}namespace unity_${stem} {\n"
                              "#line ${first} \"${line_path}\"\n${body}}  // namespace unity_${stem}\n")
        vexo_test_defined_macros(${test} macros)
        foreach(macro IN LISTS macros)
            string(APPEND content "#undef ${macro}\n")
        endforeach()
        string(APPEND content "[[maybe_unused]] static const bool unity_started_${stem} = test::MarkStartUp(\"${path}\");\n")
    endforeach()
    get_property(count DIRECTORY PROPERTY VEXO_TEST_UNITY_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(DIRECTORY PROPERTY VEXO_TEST_UNITY_COUNT ${count})
    set(path ${CMAKE_CURRENT_BINARY_DIR}/${exe}_${count}.cpp)
    # Rewritten only when it changes, so that an unchanged batch is not compiled again.
    file(WRITE ${path}.new "${content}")
    file(COPY_FILE ${path}.new ${path} ONLY_IF_DIFFERENT)
    file(REMOVE ${path}.new)
    # The fixtures of the files' anonymous namespaces are bases of their tests' classes, which GCC warns of
    # outside a main file.
    set_source_files_properties(${path} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set(${out} ${path} PARENT_SCOPE)
endfunction()

# vexo_test_alone_check(target like files...): an object library of the files compiled alone, syntax only,
# with the settings of the target like; it writes no code, only the empty objects the build expects
# (cmake/VexoSyntaxOnly.sh, found beside this file, so that a project of the registration checks' own uses it
# too).
function(vexo_test_alone_check target like)
    add_library(${target} OBJECT ${ARGN})
    target_link_libraries(${target} PRIVATE "$<TARGET_PROPERTY:${like},LINK_LIBRARIES>")
    target_compile_definitions(${target} PRIVATE "$<TARGET_PROPERTY:${like},COMPILE_DEFINITIONS>")
    target_include_directories(${target} PRIVATE "$<TARGET_PROPERTY:${like},INCLUDE_DIRECTORIES>")
    target_compile_options(${target} PRIVATE "$<TARGET_PROPERTY:${like},COMPILE_OPTIONS>" -fsyntax-only)
    if(VEXO_TEST_PCH)
        vexo_test_pch_host(host)
        target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "sh;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/VexoSyntaxOnly.sh")
endfunction()
