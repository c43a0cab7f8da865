# Run as a test, one per test file: fails when the file defines a test that its executable does not hold
# under the file's filter, as when the file, or part of it, was left out of the executable's compile: its
# tests would otherwise vanish without a failure. EXE is the executable, FILE the test file, FILTER the
# file's GoogleTest filter (empty: the executable holds this file only).
include(${CMAKE_CURRENT_LIST_DIR}/VexoTestScan.cmake)

vexo_test_list(${EXE} "${FILTER}-*.DISABLED_*" names)

vexo_test_cases(${FILE} cases)
if(NOT cases)
    message(FATAL_ERROR "${FILE} defines no test")
endif()
set(missing)
foreach(entry IN LISTS cases)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 kind)
    list(GET parts 1 suite)
    list(GET parts 2 name)
    # How GoogleTest names the file's test: parameterised tests after their prefix and with their
    # parameter's index, typed tests with their type's.
    if(kind STREQUAL "TEST_P")
        set(pattern "^([^/.]+/)?${suite}\\.${name}/")
    elseif(kind STREQUAL "TYPED_TEST")
        set(pattern "^${suite}/[^.]+\\.${name}$")
    elseif(kind STREQUAL "TYPED_TEST_P")
        set(pattern "^([^/.]+/)?${suite}/[^.]+\\.${name}$")
    else()
        set(pattern "^${suite}\\.${name}$")
    endif()
    set(found OFF)
    foreach(listed_name IN LISTS names)
        if(listed_name MATCHES "${pattern}")
            set(found ON)
            break()
        endif()
    endforeach()
    if(NOT found)
        list(APPEND missing "${suite}.${name}")
    endif()
endforeach()
if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "${FILE} defines tests that ${EXE} does not hold under the file's filter:\n  ${missing}")
endif()
