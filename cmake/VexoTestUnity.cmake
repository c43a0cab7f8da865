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

set(VEXO_TEST_UNITY_BATCH 8 CACHE STRING "Test files per translation unit of a test folder's executable")

# vexo_test_suites(file out): the names of the test suites a test file defines: plain,
# fixture, parameterised (any instantiation prefix) and typed tests.
function(vexo_test_suites file out)
    file(READ ${file} content)
    string(REGEX MATCHALL "(^|[^A-Za-z_0-9])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*[A-Za-z_][A-Za-z_0-9]*"
           found "${content}")
    set(suites)
    foreach(match IN LISTS found)
        string(REGEX REPLACE ".*\\([ \t\r\n]*" "" suite "${match}")
        list(APPEND suites ${suite})
    endforeach()
    list(REMOVE_DUPLICATES suites)
    set(${out} ${suites} PARENT_SCOPE)
endfunction()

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

    add_executable(${exe} ${sources})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPS} vexo_testsupport GTest::gtest GTest::gmock vexo_options)
    vexo_test_compile_options(${exe})
    set(every)
    foreach(test IN LISTS members)
        get_filename_component(stem ${test} NAME_WE)
        set_property(GLOBAL PROPERTY VEXO_TEST_TARGET_${stem} ${exe})
        set(filter)
        foreach(suite IN LISTS suites_${stem})
            string(APPEND filter "${suite}.*:*/${suite}.*:${suite}/*:*/${suite}/*:")
        endforeach()
        vexo_test_register(${exe} ${test} "${filter}")
        string(APPEND every "${filter}")
    endforeach()
    add_test(NAME ${exe}.EveryTestIsRegisteredByItsFile
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${exe}> "-DFILTER=${every}"
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckTestFilter.cmake)
endfunction()

# vexo_test_unity_batch(exe files out): writes one batch's translation unit; out is its path.
function(vexo_test_unity_batch exe files out)
    set(includes)
    set(wrapped)
    foreach(test IN LISTS files)
        get_filename_component(stem ${test} NAME_WE)
        file(STRINGS ${test} lines REGEX "^#include ")
        list(APPEND includes ${lines})
        string(APPEND wrapped "namespace unity_${stem} {\n#include \"${test}\"\n}  // namespace unity_${stem}\n")
    endforeach()
    list(REMOVE_DUPLICATES includes)
    list(JOIN includes "\n" includes)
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
