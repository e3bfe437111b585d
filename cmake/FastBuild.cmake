# Faster builds: a compiler cache, a faster linker and precompiled headers.
# Each is optional; without them (or with the options off) the project builds
# exactly the same way, only slower.

option(TAVRIN_CCACHE "Compile through ccache when it is installed" ON)
option(TAVRIN_FAST_LINKER "Link with mold or lld when one is installed" ON)

if(TAVRIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TAVRIN_CCACHE_PROGRAM ccache)
  if(TAVRIN_CCACHE_PROGRAM)
    # Paths below the source folder are hashed relative to the build folder,
    # so worktrees, clean clones and CI on one machine share the cache; the
    # default cache folder is kept (ccache -s shows it and the hit rate).
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        # Qt Test names the build folder in a macro, which only finds test
        # data (unused here): left out of the hash so clones share tests too.
        "CCACHE_IGNOREOPTIONS=-DQT_TESTCASE_BUILDDIR=* -DQT_TESTCASE_SOURCEDIR=*"
        ${TAVRIN_CCACHE_PROGRAM})
    message(STATUS "Compiling through ${TAVRIN_CCACHE_PROGRAM}")
  endif()
endif()

if(TAVRIN_FAST_LINKER AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  foreach(linker mold lld)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS "-fuse-ld=${linker}")
    check_cxx_source_compiles("int main() { return 0; }" TAVRIN_HAS_LD_${linker})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(TAVRIN_HAS_LD_${linker})
      add_link_options("-fuse-ld=${linker}")
      message(STATUS "Linking with ${linker}")
      break()
    endif()
  endforeach()
endif()

# Precompiled headers: the Qt and standard headers most files include,
# precompiled once for the code without windows and once for the windows, and
# reused by every target of that kind. A precompiled header must be built with
# the flags of the code that uses it, and a macro defined when it is built
# must be defined alike where it is used. So the hosts below take Qt's include
# folders but none of its QT_*_LIB macros, and the headers are ones that do
# not test those macros (not QtTest's).
# Call tavrin_precompile_headers() once every target is declared.
option(TAVRIN_PCH "Precompile the Qt and standard headers" ON)

# Added to the flags of the test programs (tests/CMakeLists.txt).
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(TAVRIN_TEST_OPTIONS -O0)
else()
    set(TAVRIN_TEST_OPTIONS "")
endif()

function(_tavrin_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _tavrin_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# A target that only builds the precompiled HEADER, with Qt's include folders
# for the MODULES. Qt has every target that uses it built position-independent
# (-fPIC), libraries and programs alike, so one host serves both.
function(_tavrin_pch_host name header options)
    set(source ${CMAKE_BINARY_DIR}/pch/host.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Hosts a precompiled header.\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
    foreach(module IN LISTS ARGN)
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_compile_definitions(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_compile_options(${name} PRIVATE ${options})
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${header})
endfunction()

function(tavrin_precompile_headers)
    if(NOT TAVRIN_PCH)
        return()
    endif()
    _tavrin_pch_host(tavrin_pch_core core.h "" Core Gui Sql)
    _tavrin_pch_host(tavrin_pch_widgets widgets.h "" Core Gui Sql Widgets)
    # The test programs are compiled without optimisation (see tests/), which
    # a precompiled header must match.
    _tavrin_pch_host(tavrin_pch_tests widgets.h "${TAVRIN_TEST_OPTIONS}" Core Gui Sql Widgets)

    _tavrin_targets_below(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        if(target MATCHES "^tavrin_pch_")
            continue()
        endif()
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "EXECUTABLE" AND NOT type STREQUAL "STATIC_LIBRARY")
            continue()
        endif()
        get_target_property(test ${target} TAVRIN_TEST)
        tavrin_widgets_chain(${target} chain)
        if(test)
            set(kind tests)
        elseif(chain)
            set(kind widgets)
        else()
            set(kind core)
        endif()
        target_precompile_headers(${target} REUSE_FROM tavrin_pch_${kind})
        if(type STREQUAL "EXECUTABLE")
            # A program's classes are moc'ed into its sources, so the file
            # that gathers the rest is all but empty: not worth loading the
            # precompiled header for.
            get_target_property(bin ${target} BINARY_DIR)
            set_source_files_properties(${bin}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
