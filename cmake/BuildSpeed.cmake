# Build speed: a compiler cache, a fast linker and debug information kept beside the
# objects, so that a full build fits a small machine and a one-file change relinks quickly.
# Each can be turned off; none changes what is built.
option(MORVANE_CCACHE "Compile through ccache when it is installed" ON)
option(MORVANE_FAST_LINK "Link with mold (or lld) when installed" ON)
option(MORVANE_SPLIT_DWARF "Keep debug information in .dwo files beside the objects" ON)

if(MORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(MORVANE_CCACHE_PROGRAM ccache)
    if(MORVANE_CCACHE_PROGRAM)
        set(CMAKE_C_COMPILER_LAUNCHER "${MORVANE_CCACHE_PROGRAM}")
        set(CMAKE_CXX_COMPILER_LAUNCHER "${MORVANE_CCACHE_PROGRAM}")
    endif()
endif()

if(MORVANE_FAST_LINK)
    find_program(MORVANE_MOLD mold)
    find_program(MORVANE_LLD NAMES ld.lld)
    if(MORVANE_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
        add_link_options(-fuse-ld=mold)
    elseif(MORVANE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

if(MORVANE_SPLIT_DWARF AND CMAKE_BUILD_TYPE MATCHES "Deb")
    add_compile_options(-gsplit-dwarf)
    # The linker then indexes the split information, so that gdb finds it quickly.
    if(MORVANE_MOLD OR MORVANE_LLD)
        add_link_options(-Wl,--gdb-index)
    endif()
endif()
