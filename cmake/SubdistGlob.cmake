# subdist_glob(VAR dir): the sources (.h .cpp .ui .qrc) directly in dir, re-globbed on every build.
function(subdist_glob var dir)
    file(GLOB found CONFIGURE_DEPENDS
        ${dir}/*.h ${dir}/*.cpp ${dir}/*.ui ${dir}/*.qrc)
    set(${var} ${found} PARENT_SCOPE)
endfunction()
