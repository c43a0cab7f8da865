# Shared compile settings and helpers for the project's libraries and tests.
include(${CMAKE_CURRENT_LIST_DIR}/VexoTestScan.cmake)

add_library(vexo_options INTERFACE)
target_compile_options(vexo_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    # Lets the vector loops of the array mathematics inline sqrt and vectorise; results do not change.
    -fno-math-errno $<$<CXX_COMPILER_ID:GNU>:-fvect-cost-model=dynamic>
    # The arrays have virtual operations but, by design, no virtual destructor; they are always deleted
    # through their own class, so the warning would only fire at correct deletes.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-delete-non-virtual-dtor>
    $<$<CXX_COMPILER_ID:Clang>:-Wno-delete-non-abstract-non-virtual-dtor>)
if(VEXO_WERROR)
    target_compile_options(vexo_options INTERFACE -Werror)
endif()
if(VEXO_FUZZ)
    # Every library of the fuzz build, and so whatever the readers call, gets coverage for the fuzzer and
    # the sanitizers; undefined behaviour stops the run, so that the fuzzer reports it as a finding.
    target_compile_options(vexo_options INTERFACE -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined
                                                  -fno-sanitize-recover=all -fsanitize=fuzzer-no-link)
    target_link_options(vexo_options INTERFACE -fsanitize=address,undefined)
endif()
if(VEXO_SANITIZE)
    target_compile_options(vexo_options INTERFACE -fsanitize=${VEXO_SANITIZE} -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
    target_link_options(vexo_options INTERFACE -fsanitize=${VEXO_SANITIZE})
endif()
if(VEXO_LINE_TABLES)
    # After every -g above and the build type's, so that it wins.
    target_compile_options(vexo_options INTERFACE $<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>)
endif()
if(VEXO_LINKER)
    target_link_options(vexo_options INTERFACE -fuse-ld=${VEXO_LINKER})
endif()

# vexo_library(name [DEPS ...] [EXCLUDE regex ...]): one library per source folder; every .cpp in the
# folder (not its sub-folders) belongs to it, except those whose path matches an EXCLUDE regex (a tool's
# main.cpp). A folder without sources gives an interface library.
function(vexo_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE vexo_options)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The decimal-comma locale of tests/support/LocaleSupport.h takes localedef seconds and 3 MB to build: a
# CTest fixture builds it once per test run into the build folder, names it to the tests in
# VEXO_TEST_LOCALES, and removes it when they are done.
set(VEXO_TEST_LOCALES_DIR ${PROJECT_BINARY_DIR}/test-locales)
function(vexo_decimal_comma_locale_fixture)
    get_property(added GLOBAL PROPERTY VEXO_DECIMAL_COMMA_LOCALE_FIXTURE)
    if(added)
        return()
    endif()
    set_property(GLOBAL PROPERTY VEXO_DECIMAL_COMMA_LOCALE_FIXTURE ON)
    add_test(NAME DecimalCommaLocaleBuild
             COMMAND ${CMAKE_COMMAND} -DDIR=${VEXO_TEST_LOCALES_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/BuildTestLocale.cmake)
    add_test(NAME DecimalCommaLocaleRemove COMMAND ${CMAKE_COMMAND} -E rm -rf ${VEXO_TEST_LOCALES_DIR})
    set_tests_properties(DecimalCommaLocaleBuild PROPERTIES FIXTURES_SETUP DecimalCommaLocale)
    set_tests_properties(DecimalCommaLocaleRemove PROPERTIES FIXTURES_CLEANUP DecimalCommaLocale)
endfunction()

# vexo_test_compile_options(target): what a test file, and the precompiled header it shares, compile with.
# The header is only used with the flags it was made with: the tests that link Qt compile position-
# independent code as Qt asks, so all do; and in the folders whose tests drive Qt (VEXO_TEST_QT), where the
# header holds Qt's widget and printing headers too, every test links those libraries, for their macros.
function(vexo_test_compile_options target)
    if(VEXO_TEST_OPTIMIZE)
        target_compile_options(${target} PRIVATE ${VEXO_TEST_OPTIMIZE})
    endif()
    if(VEXO_TEST_PCH)
        target_compile_options(${target} PRIVATE -fPIC)
        if(VEXO_TEST_QT)
            target_link_libraries(${target} PRIVATE Qt6::Widgets Qt6::PrintSupport)
        endif()
        vexo_test_pch_host(host)
        if(NOT target STREQUAL host)
            target_precompile_headers(${target} REUSE_FROM ${host})
        endif()
    endif()
endfunction()

# vexo_test_pch_host(out): the target whose precompiled header the current folder's tests reuse.
function(vexo_test_pch_host out)
    if(VEXO_TEST_QT)
        set(${out} vexo_test_qt_pch PARENT_SCOPE)
    else()
        set(${out} vexo_test_pch PARENT_SCOPE)
    endif()
endfunction()

# vexo_test_wanted(stem out): whether the test file named stem is built and registered (VEXO_TEST_FILTER).
function(vexo_test_wanted stem out)
    if(VEXO_TEST_FILTER AND NOT stem MATCHES "${VEXO_TEST_FILTER}")
        set(${out} OFF PARENT_SCOPE)
    else()
        set(${out} ON PARENT_SCOPE)
    endif()
endfunction()

# vexo_test_target(stem out): the target the test file named stem is built into: its own executable, or
# its folder's (VEXO_TEST_UNITY), for a folder's settings of one file.
function(vexo_test_target stem out)
    get_property(target GLOBAL PROPERTY VEXO_TEST_TARGET_${stem})
    if(NOT target)
        set(target ${stem})
    endif()
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# vexo_test_properties(file out): the CTest properties of a test file's tests: the file's stem as their
# label, Qt's offscreen platform, the decimal-comma locale fixture for a file that includes LocaleSupport.h,
# and those a folder sets beforehand in VEXO_TEST_PROPERTIES_<file stem>.
function(vexo_test_properties test out)
    get_filename_component(stem ${test} NAME_WE)
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${stem}")
    file(STRINGS ${test} includes REGEX "^[ \t]*#[ \t]*include \"tests/support/LocaleSupport\\.h\"")
    if(includes)
        vexo_decimal_comma_locale_fixture()
        list(APPEND properties FIXTURES_REQUIRED DecimalCommaLocale
                               ENVIRONMENT_MODIFICATION "VEXO_TEST_LOCALES=set:${VEXO_TEST_LOCALES_DIR}")
    endif()
    list(APPEND properties ${VEXO_TEST_PROPERTIES_${stem}})
    set(${out} "${properties}" PARENT_SCOPE)
endfunction()

# vexo_test_register(target files...): registers the tests of a test executable built from the test files.
# After each link, cmake/VexoTestDiscover.cmake lists the executable's tests once, each with the source file
# that defines it, registers each under its GoogleTest name with that file's properties
# (vexo_test_properties, kept in <target>_files.cmake), and fails the build for a test that a scan of a file
# finds but the executable does not list with that file.
function(vexo_test_register target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR})
    set(content "set(vexo_test_files [==[${ARGN}]==])\n")
    foreach(test IN LISTS ARGN)
        get_filename_component(stem ${test} NAME_WE)
        vexo_test_properties(${test} properties)
        string(APPEND content "set(vexo_test_properties_${stem} [==[${properties}]==])\n")
    endforeach()
    file(GENERATE OUTPUT ${dir}/${target}_files.cmake CONTENT "${content}")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DNAME=${target} -DDIR=${dir}
                -P ${PROJECT_SOURCE_DIR}/cmake/VexoTestDiscover.cmake
        BYPRODUCTS ${dir}/${target}_tests.cmake ${dir}/${target}_tests.json VERBATIM)
    # What GoogleTest's own discovery does: a test executable not yet built shows as a failing test.
    file(WRITE ${dir}/${target}_include.cmake
         "if(EXISTS \"${dir}/${target}_tests.cmake\")\n"
         "    include(\"${dir}/${target}_tests.cmake\")\n"
         "else()\n"
         "    add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${dir}/${target}_include.cmake)
endfunction()

# vexo_test_executable(file DEPS ...): a test file's own executable, and its tests.
function(vexo_test_executable test)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    get_filename_component(stem ${test} NAME_WE)
    add_executable(${stem} ${test})
    target_link_libraries(${stem} PRIVATE ${ARG_DEPS} vexo_testsupport GTest::gtest GTest::gmock vexo_options)
    vexo_test_compile_options(${stem})
    vexo_test_register(${stem} ${test})
endfunction()

# vexo_tests(DEPS ...): one GoogleTest executable per *Test.cpp file in the current folder, or one for the
# folder (VEXO_TEST_UNITY, cmake/VexoTestUnity.cmake). Either way each test is registered with the label and
# properties of the file that defines it.
function(vexo_tests)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    set(unity)
    foreach(test IN LISTS tests)
        get_filename_component(stem ${test} NAME_WE)
        vexo_test_cases(${test} cases)
        if(NOT cases)
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${test})
            message(FATAL_ERROR "${path} defines no test: give it one, or rename it if it is a helper")
        endif()
        vexo_test_wanted(${stem} wanted)
        if(wanted AND VEXO_TEST_UNITY)
            list(APPEND unity ${test})
            continue()
        endif()
        if(wanted)
            vexo_test_executable(${test} DEPS ${ARG_DEPS})
        else()
            # Still a target, so that a folder's settings for it apply, but neither built nor registered.
            vexo_test_left_out(${test})
            add_executable(${stem} EXCLUDE_FROM_ALL ${test})
            target_link_libraries(${stem} PRIVATE ${ARG_DEPS} vexo_testsupport GTest::gtest GTest::gmock vexo_options)
        endif()
    endforeach()
    if(unity)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
        string(REPLACE "/" "_" folder ${folder})
        vexo_test_unity(${folder} DEPS ${ARG_DEPS} FILES ${unity})
    endif()
endfunction()

# vexo_test_left_out(files...): source files under tests/ that this configuration leaves out on purpose
# (VEXO_TEST_FILTER, VEXO_WITH_QT, a fixture that a check is run against), so that
# vexo_test_sources_check() takes them for known.
function(vexo_test_left_out)
    foreach(file IN LISTS ARGN)
        get_filename_component(file ${file} ABSOLUTE)
        set_property(GLOBAL APPEND PROPERTY VEXO_TEST_SOURCES_LEFT_OUT ${file})
    endforeach()
endfunction()

# vexo_test_left_out_folder(folder): every source file under the folder (relative to the current source
# folder), which this configuration leaves out.
function(vexo_test_left_out_folder folder)
    file(GLOB_RECURSE files ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cc
                            ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cxx ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.c)
    vexo_test_left_out(${files})
endfunction()

# vexo_test_built_sources(dir out): the sources of the targets that dir and its sub-folders build by default.
function(vexo_test_built_sources dir out)
    set(found)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        if(type STREQUAL "INTERFACE_LIBRARY" OR excluded)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
            list(APPEND found ${source})
        endforeach()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        vexo_test_built_sources(${subdir} more)
        list(APPEND found ${more})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# vexo_test_sources_check(): fails the configure, naming them, for the source files under tests/ that no
# target builds and that were not left out on purpose: a test file the folder's pattern misses (a
# *Tests.cpp) or one in a folder that no CMakeLists.txt adds would otherwise never run, in silence.
function(vexo_test_sources_check)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.cc
                                                ${PROJECT_SOURCE_DIR}/tests/*.cxx ${PROJECT_SOURCE_DIR}/tests/*.c)
    vexo_test_built_sources(${PROJECT_SOURCE_DIR}/tests built)
    get_property(wrapped GLOBAL PROPERTY VEXO_TEST_SOURCES_BUILT)
    get_property(left_out GLOBAL PROPERTY VEXO_TEST_SOURCES_LEFT_OUT)
    set(orphans)
    foreach(source IN LISTS sources)
        if(NOT source IN_LIST built AND NOT source IN_LIST wrapped AND NOT source IN_LIST left_out)
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
            list(APPEND orphans ${path})
        endif()
    endforeach()
    if(orphans)
        list(JOIN orphans "\n  " orphans)
        message(FATAL_ERROR "These source files under tests/ are built into no target, so their tests would never "
                            "run (a test file's name ends in Test.cpp, in a folder whose CMakeLists.txt calls "
                            "vexo_tests):\n  ${orphans}")
    endif()
endfunction()
