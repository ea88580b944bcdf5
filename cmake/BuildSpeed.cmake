# Build speed: a compiler cache, a fast linker and debug information kept beside the
# objects, so that a full build fits a small machine and a one-file change relinks quickly.
# Each can be turned off; none changes what is built.
option(MORVANE_CCACHE "Compile through ccache when it is installed" ON)
option(MORVANE_FAST_LINK "Link with mold (or lld) when installed" ON)
option(MORVANE_SPLIT_DWARF "Keep debug information in .dwo files beside the objects" ON)

if(MORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    find_program(MORVANE_CCACHE_PROGRAM ccache)
    if(MORVANE_CCACHE_PROGRAM)
        # The cache's settings travel with every compile, however the build is started
        # (make, ninja, cmake --build, an editor): paths are hashed relative to the checkout
        # and the build folder is not hashed, so every checkout of the same code shares
        # the cache; precompiled headers and time macros do not defeat it. The inode cache
        # keeps each file's hash between compiles: without it every compile that uses a
        # precompiled header (100–260 MB) reads and hashes it again, seconds each, hit or miss.
        set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
            CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
            "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
            "${MORVANE_CCACHE_PROGRAM}")
        set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
        set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    endif()
endif()
# `__FILE__` names a source relative to the checkout. In a batch the compiler names each
# included source by its absolute path, and GoogleTest records every test's file: without
# this, each checkout would compile the test batches afresh.
add_compile_options("-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")

if(MORVANE_FAST_LINK)
    find_program(MORVANE_MOLD mold)
    find_program(MORVANE_LLD NAMES ld.lld)
    if(MORVANE_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
        add_link_options(-fuse-ld=mold)
    elseif(MORVANE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# Each layer's archive is written with its symbol index in one pass, instead of a second
# pass (ranlib) that reads every object again: half the time of the step a one-file change
# always repeats. GNU ar and llvm-ar both take `s`.
foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcs <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qs <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_FINISH "")
endforeach()

# CI reads no debug information: without it a full build takes a fifth less time.
option(MORVANE_DEBUG_INFO "Keep debug information in optimised builds" ON)
if(NOT MORVANE_DEBUG_INFO)
    foreach(lang C CXX)
        string(REGEX REPLACE "(^| )-g( |$)" " " CMAKE_${lang}_FLAGS_RELWITHDEBINFO
            "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
    endforeach()
endif()

if(MORVANE_DEBUG_INFO AND MORVANE_SPLIT_DWARF AND CMAKE_BUILD_TYPE MATCHES "Deb")
    add_compile_options(-gsplit-dwarf)
    # The linker then indexes the split information, so that gdb finds it quickly.
    if(MORVANE_MOLD OR MORVANE_LLD)
        add_link_options(-Wl,--gdb-index)
    endif()
endif()

# Batched (unity) builds: each target compiles its sources in batches, one translation unit
# per batch, so the shared headers are parsed and their templates instantiated once per batch
# rather than once per file. A whole build then costs a fraction, but a one-file change
# recompiles its batch: CI turns it on (`make UNITY=ON`), developers keep it off.
if(CMAKE_UNITY_BUILD)
    if(NOT CMAKE_UNITY_BUILD_BATCH_SIZE OR CMAKE_UNITY_BUILD_BATCH_SIZE EQUAL 8)
        set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
    endif()
    # A fixture in a test file's anonymous namespace is "in a header" once the file is
    # included by its batch; g++ warns about it, though every batch is one program file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-subobject-linkage)
    endif()
endif()

# Precompiled headers: most of a translation unit's time goes to parsing the standard
# library, Qt and GoogleTest headers it shares with every other file of its target.
# Each target precompiles the ones it uses once. Project headers stay out, so that an edit
# of one never rebuilds a whole target. So does the JSON library: g++ writes a precompiled
# header before it instantiates the templates its inline functions use, and every file
# compiled with it would instantiate the library's parser again (a third of what an empty
# file costs), whether it uses JSON or not; the few files that do include it themselves.
option(MORVANE_PCH "Precompile the shared system headers of each target" ON)
set(MORVANE_PCH_STD
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <filesystem> <functional>
    <limits> <map> <memory> <optional> <set> <string> <string_view> <unordered_map>
    <unordered_set> <utility> <variant> <vector>)
set(MORVANE_PCH_QT_CORE <QObject> <QString> <QStringList> <QPointer> <QTimer>)
set(MORVANE_PCH_QT_APP <QFuture> <qcoro/qcorotask.h>)
set(MORVANE_PCH_QT_WIDGETS <QWidget> <QPainter> <QHBoxLayout> <QVBoxLayout> <QPushButton>
    <QLabel> <QScrollArea> <QFontMetricsF>)
set(MORVANE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(MORVANE_PCH_QT_TEST <QTest> <QSignalSpy>)

# morvane_precompile(<target> <header lists>...): precompile the standard set and the
# named lists (MORVANE_PCH_QT_CORE, …) for the C++ sources of <target>.
function(morvane_precompile target)
    if(NOT MORVANE_PCH)
        return()
    endif()
    # A batched target whose sources fit one batch parses those headers once anyway.
    get_target_property(batched ${target} UNITY_BUILD)
    # clang's precompiled header records the absolute paths of the files it was made from
    # (the header list and its source in the build folder) and refuses to load once they are
    # gone, so each checkout makes its own, and every object compiled with it then misses
    # the compiler cache in a checkout at another path. A batched clang build (the sanitizer
    # build of CI, always a fresh clone) therefore precompiles nothing: its batches parse the
    # headers once each and reuse the cache of earlier checkouts.
    if(batched AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        return()
    endif()
    if(batched)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(count LESS_EQUAL CMAKE_UNITY_BUILD_BATCH_SIZE)
            return()
        endif()
    endif()
    set(headers ${MORVANE_PCH_STD})
    foreach(list IN LISTS ARGN)
        list(APPEND headers ${${list}})
    endforeach()
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
