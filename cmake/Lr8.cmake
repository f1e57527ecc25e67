# Helpers shared by every layer, test and benchmark directory.

# Layers in dependency order, lowest first; only app, gui and selftest use JUCE.
# resources holds the data files compiled in (Lr8Embed.cmake).
set(LR8_HEADLESS_LAYERS resources json model wa synths mix session chaos files generator)
set(LR8_GUI_LAYERS gui selftest app)

function(lr8_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# A layer compiles its sources sixteen at a time, one file including them: most
# of a small file's compile time is the parsing of the headers it shares with
# its neighbours, or the loading of the precompiled ones (hundreds of
# megabytes for the JUCE layers). Names private to a source (anonymous
# namespaces) must therefore be unique within its layer.
option(LR8_UNITY_BUILD "Compile each layer's sources in batches" ON)
set(LR8_UNITY_BATCH 16 CACHE STRING "How many of a layer's sources one batch compiles")

# lr8_add_layer(<layer> [DEPS lib...] [EXCLUDE file...] [BATCH n]): static
# library lr8_<layer> from every .cpp below src/<layer>/ but the excluded ones
# (paths relative to the layer's folder), with includes relative to src/,
# compiled in batches of LR8_UNITY_BATCH sources or of n.
function(lr8_add_layer layer)
  cmake_parse_arguments(ARG "" "BATCH" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_BATCH)
    set(ARG_BATCH ${LR8_UNITY_BATCH})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    # A layer of records only: nothing to compile yet.
    add_library(lr8_${layer} INTERFACE)
    target_include_directories(lr8_${layer} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lr8_${layer} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(lr8_${layer} STATIC ${sources})
  if(LR8_UNITY_BUILD)
    set_target_properties(lr8_${layer} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  endif()
  target_include_directories(lr8_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(lr8_${layer} PUBLIC ${ARG_DEPS})
  lr8_warnings(lr8_${layer})
endfunction()

# lr8_precompile(<layer> header...): the layer's sources compile with these
# headers precompiled once. The precompiled header takes each target's own
# flags, so sanitizer builds compile it with theirs; ccache copes with it
# given sloppiness=pch_defines,time_macros.
option(LR8_PRECOMPILED_HEADERS "Precompile the heaviest headers of the session and JUCE layers" ON)
function(lr8_precompile layer)
  if(LR8_PRECOMPILED_HEADERS)
    target_precompile_headers(lr8_${layer} PRIVATE ${ARGN})
  endif()
endfunction()

# lr8_precompile_like(<layer> <other>): the layer's sources use the header
# <other> precompiled, one build serving both (they compile with the same
# flags, or the compiler passes the header over and reads the sources' own
# includes).
function(lr8_precompile_like layer other)
  if(LR8_PRECOMPILED_HEADERS)
    target_precompile_headers(lr8_${layer} REUSE_FROM lr8_${other})
  endif()
endfunction()

# Every layer library that exists in this build, for benchmarks.
function(lr8_existing_layers out)
  set(libs)
  foreach(layer IN LISTS LR8_HEADLESS_LAYERS LR8_GUI_LAYERS)
    if(TARGET lr8_${layer})
      list(APPEND libs lr8_${layer})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

include(Lr8Embed)

# lr8_test_resources(): every test of the calling folder that takes no ctest
# resource (RESOURCE_GROUPS) takes a core; tests/CMakeLists.txt says why a
# test takes one or the other. Called at the end of each folder with tests.
function(lr8_test_resources)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} RESOURCE_GROUPS groups)
    if(NOT groups)
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS cores:1)
    endif()
  endforeach()
endfunction()
