# One test executable per test folder and global environment (VEXO_TEST_UNITY): the test files are
# compiled a batch at a time, each batch as one translation unit, so that GoogleTest, the standard library
# and the project's headers are parsed and instantiated once per batch instead of once per file. Each file
# still registers its own tests, with its own labels and properties, through a GoogleTest filter of its
# test suites.
#
# A batch first includes every header its files include, then each file inside a namespace named after
# it, where its anonymous namespace and its fixtures stay its own. The headers' include guards make the
# files' own includes empty there. A file that opens a named namespace, declares something extern or
# declares a PrintTo or operator for another type is compiled on its own: inside the wrapper those would
# land in the wrong namespace.
#
# What one file does must not reach the others of its executable: each macro a file defines is undefined
# after it; a file whose start-up (namespace-scope initialisation) changes the process (its environment,
# signal handlers, namespaces, working directory, umask, locale or signal mask) fails its executable at
# start, naming the file (tests/support/StartUpEffects.h), since it must set up that change in a GoogleTest
# environment of its own, which gives it an executable of its own; and an instantiation prefix that is
# another file's suite name, whose filter would register those tests as well, fails the configure.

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
    set(sources)
    set(batch)
    set(members)
    set(all_suites)
    foreach(test IN LISTS ARG_FILES)
        get_filename_component(stem ${test} NAME_WE)
        vexo_test_suites(${test} suites)
        set(suites_${stem} ${suites})
        # GoogleTest takes one fixture per suite name in a program: a file that shares a suite name with
        # another of the executable keeps an executable of its own.
        set(own OFF)
        foreach(suite IN LISTS suites)
            if(suite IN_LIST all_suites)
                set(own ON)
            endif()
        endforeach()
        if(own)
            vexo_test_executable(${test} DEPS ${ARG_DEPS})
            continue()
        endif()
        list(APPEND all_suites ${suites})
        list(APPEND members ${test})
        set_property(GLOBAL APPEND PROPERTY VEXO_TEST_SOURCES_BUILT ${test})
        file(STRINGS ${test} alone REGEX "^(namespace [A-Za-z_:]+ *{|extern |.*[^A-Za-z_0-9](PrintTo\\(|operator[^A-Za-z_0-9]))")
        if(alone)
            list(APPEND sources ${test})
        else()
            list(APPEND batch ${test})
        endif()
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
    # A change to a test file's includes changes what its batch must include first.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES})
    if(NOT sources)
        return()
    endif()

    # A prefix that is another file's suite name heads tests that the other file's filter takes too.
    foreach(test IN LISTS members)
        vexo_test_prefixes(${test} prefixes)
        foreach(other IN LISTS members)
            get_filename_component(other_stem ${other} NAME_WE)
            foreach(prefix IN LISTS prefixes)
                if(NOT other STREQUAL test AND prefix IN_LIST suites_${other_stem})
                    file(RELATIVE_PATH a ${PROJECT_SOURCE_DIR} ${test})
                    file(RELATIVE_PATH b ${PROJECT_SOURCE_DIR} ${other})
                    message(FATAL_ERROR "${a} instantiates tests with the prefix ${prefix}, a test suite of ${b} "
                                        "in the same executable ${exe}, whose filter would register them too: "
                                        "rename the prefix or the suite")
                endif()
            endforeach()
        endforeach()
    endforeach()

    add_executable(${exe} ${sources})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} vexo_testsupport GTest::gtest GTest::gmock vexo_options)
    vexo_test_compile_options(${exe})
    set(filters)
    set(stems)
    foreach(test IN LISTS members)
        get_filename_component(stem ${test} NAME_WE)
        set_property(GLOBAL PROPERTY VEXO_TEST_TARGET_${stem} ${exe})
        set(filter)
        foreach(suite IN LISTS suites_${stem})
            string(APPEND filter "${suite}.*:*/${suite}.*:${suite}/*:*/${suite}/*:")
        endforeach()
        vexo_test_register(${exe} ${test} "${filter}")
        list(APPEND filters "${filter}")
        list(APPEND stems ${stem})
    endforeach()
    list(JOIN members "," files)
    list(JOIN filters "," filters)
    add_test(NAME ${exe}.EveryTestIsRegisteredByItsFile
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> "-DFILES=${files}" "-DFILTERS=${filters}"
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckTestFilter.cmake)
    # Labelled with every file's label, so that a selection of any of its files by label runs it too.
    set_tests_properties(${exe}.EveryTestIsRegisteredByItsFile PROPERTIES LABELS "${stems}")
endfunction()

# vexo_test_unity_batch(exe files out): writes one batch's translation unit; out is its path.
function(vexo_test_unity_batch exe files out)
    set(includes)
    set(wrapped)
    foreach(test IN LISTS files)
        get_filename_component(stem ${test} NAME_WE)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${test})
        file(STRINGS ${test} lines REGEX "^#include ")
        list(APPEND includes ${lines})
        string(APPEND wrapped "namespace unity_${stem} {\n#include \"${path}\"\n}  // namespace unity_${stem}\n")
        vexo_test_defined_macros(${test} macros)
        foreach(macro IN LISTS macros)
            string(APPEND wrapped "#undef ${macro}\n")
        endforeach()
        string(APPEND wrapped "[[maybe_unused]] static const bool unity_started_${stem} = test::MarkStartUp(\"${path}\");\n")
    endforeach()
    list(REMOVE_DUPLICATES includes)
    list(APPEND includes "#include \"tests/support/StartUpEffects.h\"")
    list(JOIN includes "\n" includes)
    # What ran before the first file (another translation unit's start-up) is not laid at its door.
    string(PREPEND wrapped "[[maybe_unused]] static const bool unity_started = test::MarkStartUp(nullptr);\n")
    get_property(count DIRECTORY PROPERTY VEXO_TEST_UNITY_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(DIRECTORY PROPERTY VEXO_TEST_UNITY_COUNT ${count})
    set(path ${CMAKE_CURRENT_BINARY_DIR}/${exe}_${count}.cpp)
    set(content "// Generated by cmake/VexoTestUnity.cmake.\n${includes}\n${wrapped}")
    file(CONFIGURE OUTPUT ${path} CONTENT "${content}" @ONLY)
    # The fixtures of the wrapped files' anonymous namespaces are bases of their tests' classes, which GCC
    # warns of outside a main file.
    set_source_files_properties(${path} PROPERTIES COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    set(${out} ${path} PARENT_SCOPE)
endfunction()
