# subdist_glob(VAR dir [TARGET target]): the sources (.h .cpp .ui .qrc) directly in dir, re-globbed on
# every build. CMake 3.25's Ninja autogen step does not depend on its own file list, so a new header or
# form would be left out of moc and uic; when the list of dir changes, the autogen steps of the targets
# defined here (of target alone when given) are made to run again.
function(subdist_glob var dir)
    cmake_parse_arguments(G "" "TARGET" "" ${ARGN})
    set(owner "*")
    if(G_TARGET)
        set(owner ${G_TARGET})
    endif()
    file(GLOB found CONFIGURE_DEPENDS
        ${dir}/*.h ${dir}/*.cpp ${dir}/*.ui ${dir}/*.qrc)
    string(MD5 key "${dir}")
    set(cached "SUBDIST_GLOB_${key}")
    if(DEFINED ${cached} AND NOT "${${cached}}" STREQUAL "${found}")
        file(GLOB stamps ${CMAKE_CURRENT_BINARY_DIR}/${owner}_autogen/timestamp)
        if(stamps)
            file(REMOVE ${stamps})
        endif()
    endif()
    set(${cached} "${found}" CACHE INTERNAL "")
    set(${var} ${found} PARENT_SCOPE)
endfunction()
