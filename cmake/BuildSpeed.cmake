# How the tree is compiled quickly: the heavy headers (Qt, GoogleTest)
# precompiled once per family of targets, and small sources compiled together
# in unity batches. Neither changes what is compiled or how it is checked;
# switch them off to see each source on its own (a missing include shows up
# only then).
option(VANTREL_PCH "Precompile the Qt and GoogleTest headers" ON)
option(VANTREL_UNITY "Compile the sources of a library or test suite in batches" ON)

# GCC reads a precompiled header only where the flags match its own; a
# mismatch would be a warning, an error under -Werror, so every target that
# shares one is of the same kind (static library or executable) and tree.
set(VANTREL_QT_PCH_HEADERS <QtWidgets/QtWidgets>)
set(VANTREL_QT_TEST_PCH_HEADERS <QtWidgets/QtWidgets> <QtTest/QtTest>)
set(VANTREL_GTEST_PCH_HEADERS
    <gtest/gtest.h>
    <algorithm>
    <cmath>
    <cstdint>
    <filesystem>
    <fstream>
    <optional>
    <sstream>
    <string>
    <string_view>
    <vector>)

# Sets the family's header list on its first target and lets the later ones
# reuse that one's precompiled header. family: a name; headers: a list name.
function(vantrel_pch target family headers)
    if(NOT VANTREL_PCH)
        return()
    endif()
    get_property(owner GLOBAL PROPERTY VANTREL_PCH_OWNER_${family})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${${headers}})
        set_property(GLOBAL PROPERTY VANTREL_PCH_OWNER_${family} ${target})
    endif()
endfunction()

# Compiles a target's sources as one. A source that cannot share the batch
# (a name in its anonymous namespace that another source also defines) is
# listed after ALONE and compiled on its own. One batch per target keeps the
# set of sources that meet fixed: a batch size would regroup them whenever a
# source is added, and a clash could appear in a change that did not cause it.
function(vantrel_unity target)
    if(NOT VANTREL_UNITY)
        return()
    endif()
    cmake_parse_arguments(ARG "" "BATCH" "ALONE" ${ARGN})
    if(NOT ARG_BATCH)
        set(ARG_BATCH 0)
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
    if(ARG_ALONE)
        set_source_files_properties(${ARG_ALONE} TARGET_DIRECTORY ${target} PROPERTIES
                                    SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

# With ccache in front of GCC, objects built on a precompiled header are
# cached only when the preprocessed text names the header (the sloppiness
# pch_defines,time_macros is set where ccache runs: ./run and fuzz/run.sh).
if(VANTREL_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
endif()
