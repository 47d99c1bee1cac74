# The game's folders as layers: each folder is one library that links only the layers below it
# (README, "Layers"), so a wrong include fails to build instead of waiting for a review.
#
# Two things enforce the order:
#   - Headers. Every header of a folder a layer may not use is shadowed, for that layer's own
#     sources, by a generated header of the same path holding an #error that names the rule.
#   - Symbols. Each layer is a shared library linked with --no-undefined, so a call into a
#     layer it does not link (through a forward declaration, say) fails at link time.
# Game components register themselves with the engine through static objects; a shared
# library keeps every one of them (a static archive would drop the unreferenced ones).

# Every folder with layer rules, lowest first.
set(DEPOTDRIVE_LAYERS platform core services vehicle gameplay rules menus autopilot app)
# platform/'s own folders are layers the same way, lowest first (platform/CMakeLists.txt): the
# engine core, then its systems and backends. They build into the one platform library.
set(DEPOTDRIVE_PLATFORM_LAYERS base object scene frame analytics url physics remote_config
    render audio engine ui traffic ads window)
# Every folder whose headers are shadowed where they may not be used.
list(TRANSFORM DEPOTDRIVE_PLATFORM_LAYERS PREPEND platform/ OUTPUT_VARIABLE DEPOTDRIVE_GUARDED)
list(APPEND DEPOTDRIVE_GUARDED ${DEPOTDRIVE_LAYERS})
list(REMOVE_ITEM DEPOTDRIVE_GUARDED platform)

# depotdrive_layer_uses(<folder> <layer folders it links>...)
# Records what <folder> may use: the folders it links and everything they may use.
function(depotdrive_layer_uses folder)
  set(uses ${ARGN})
  foreach(dep IN LISTS ARGN)
    get_property(below GLOBAL PROPERTY DEPOTDRIVE_LAYER_USES_${dep})
    list(APPEND uses ${below})
  endforeach()
  list(REMOVE_DUPLICATES uses)
  set_property(GLOBAL PROPERTY DEPOTDRIVE_LAYER_USES_${folder} ${uses})
endfunction()

# depotdrive_layer_headers(<target> <folder>)
# Shadows, for <target>'s own sources, every header of the folders of DEPOTDRIVE_GUARDED that
# <folder> may not use with an #error.
function(depotdrive_layer_headers target folder)
  get_property(uses GLOBAL PROPERTY DEPOTDRIVE_LAYER_USES_${folder})
  set(guard_dir ${CMAKE_BINARY_DIR}/layer_guards/${folder})
  set(guards)
  foreach(other IN LISTS DEPOTDRIVE_GUARDED)
    if(other STREQUAL folder OR other IN_LIST uses)
      continue()
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
      ${CMAKE_SOURCE_DIR}/${other}/*.h)
    foreach(header IN LISTS headers)
      list(APPEND guards ${guard_dir}/${header})
      file(CONFIGURE OUTPUT ${guard_dir}/${header} CONTENT
        "#error \"${folder}/ may not use ${header}: ${other}/ is not a layer below ${folder}/ (README, Layers)\"\n")
    endforeach()
  endforeach()
  # Guards of headers that went away, or of folders the layer may use now.
  file(GLOB_RECURSE stale ${guard_dir}/*.h)
  foreach(file IN LISTS stale)
    if(NOT file IN_LIST guards)
      file(REMOVE ${file})
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${guard_dir})
  target_include_directories(${target} BEFORE PRIVATE ${guard_dir})
endfunction()

# depotdrive_layer_guard(<target> <folder>)
# depotdrive_layer_headers, and links <target> with --no-undefined.
function(depotdrive_layer_guard target folder)
  depotdrive_layer_headers(${target} ${folder})
  # The libFuzzer build's coverage hooks and sanitizer runtime come with the fuzz binaries, so
  # its layers are left with undefined symbols by design; every other build keeps the check.
  if(NOT DEPOTDRIVE_LIBFUZZER)
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
endfunction()

# depotdrive_layer(<folder> [DEPS <layer folders right below it>...] [EXCLUDE <files>...])
# Makes depotdrive_<folder> from <folder>/**/*.cpp (less EXCLUDE, paths inside the folder),
# linking depotdrive_<dep> for each DEPS entry; the layer may use those folders and all they
# may use. A folder without sources yet is an interface target, so the layer exists before
# its code does.
function(depotdrive_layer folder)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  set(target depotdrive_${folder})
  depotdrive_layer_uses(${folder} ${L_DEPS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  list(TRANSFORM L_DEPS PREPEND depotdrive_ OUTPUT_VARIABLE deps)
  if(NOT srcs)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${deps})
    return()
  endif()
  add_library(${target} ${DEPOTDRIVE_LAYER_TYPE} ${srcs})
  target_link_libraries(${target} PUBLIC ${deps})
  depotdrive_layer_guard(${target} ${folder})
endfunction()

# depotdrive_wrong_include_test(<folder> <header>)
# A test that a source of <folder> including <header> fails to compile with the layer error.
function(depotdrive_wrong_include_test folder header)
  string(MAKE_C_IDENTIFIER "${folder}_may_not_include_${header}" name)
  set(probe ${CMAKE_BINARY_DIR}/layer_guards/probes/${name}.cpp)
  file(CONFIGURE OUTPUT ${probe} CONTENT "#include \"${header}\"\n")
  add_test(NAME layers.${name}
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
      -I${CMAKE_BINARY_DIR}/layer_guards/${folder} -I${CMAKE_SOURCE_DIR} ${probe})
  set_tests_properties(layers.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "error: #error \"${folder}/ may not use ${header}")
endfunction()
