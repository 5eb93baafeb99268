# Builds TARGETS in BUILD_DIR, going on past failures, and passes when the build failed with every
# error of EXPECTED: each probe stops at an include its folder may not use.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGETS} -- -k 0
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
if(result EQUAL 0)
    message(FATAL_ERROR "the include probes built:\n${output}")
endif()
foreach(error ${EXPECTED})
    string(FIND "${output}" "${error}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing \"${error}\" in:\n${output}")
    endif()
endforeach()
