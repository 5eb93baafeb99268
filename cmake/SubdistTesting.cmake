# subdist_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [RESOURCE_LOCK ...])
# One test executable per call, run by ctest on the offscreen platform.
function(subdist_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock)
    target_compile_options(${T_NAME} PRIVATE -include ${PROJECT_SOURCE_DIR}/platform/testsupport/QtPrinters.h)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;SUBDIST_TEST_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts"
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(T_RESOURCE_LOCK)
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()
