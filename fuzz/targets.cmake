# Every fuzz target once: its name, its source in fuzz/ and the library whose code it exercises.
# The fuzz build (clang, libFuzzer) and the replay of fuzz/regressions/ and fuzz/corpus/ in the
# ordinary tests (any compiler) both build from this list.
set(lumaroc_fuzz_targets
  fuzz_lz_decode:lz_decode_fuzz.cpp:lumaroc_archive
  fuzz_lz_round_trip:lz_round_trip_fuzz.cpp:lumaroc_pack_lib
  fuzz_archive:archive_fuzz.cpp:lumaroc_archive
  fuzz_png_decode:png_decode_fuzz.cpp:lumaroc_platform
  fuzz_ogg_decode:ogg_decode_fuzz.cpp:lumaroc_platform
  fuzz_mp3_decode:mp3_decode_fuzz.cpp:lumaroc_platform
  fuzz_chart:chart_fuzz.cpp:lumaroc_game
  fuzz_record:record_fuzz.cpp:lumaroc_game
  fuzz_chart_tool:chart_tool_fuzz.cpp:lumaroc_chart
  fuzz_settings:settings_fuzz.cpp:lumaroc_game
  fuzz_key_script:key_script_fuzz.cpp:lumaroc_sim_lib
  fuzz_step_chart:step_chart_fuzz.cpp:lumaroc_chart
  fuzz_titles:titles_fuzz.cpp:lumaroc_core
  fuzz_library_scan:library_scan_fuzz.cpp:lumaroc_library)
# The score server is built on Linux machines of its own only.
if(LUMAROC_SERVER)
  list(APPEND lumaroc_fuzz_targets fuzz_submission:submission_fuzz.cpp:lumaroc_server_lib)
endif()

# Adds executable `name` from the target's source (and any further sources), linked to its
# library, for each target of the list; `variable` receives the names.
function(lumaroc_add_fuzz_programs prefix variable)
  set(names "")
  foreach(entry ${lumaroc_fuzz_targets})
    string(REPLACE ":" ";" fields ${entry})
    list(GET fields 0 target)
    list(GET fields 1 source)
    list(GET fields 2 library)
    set(name ${prefix}${target})
    add_executable(${name} ${CMAKE_SOURCE_DIR}/fuzz/${source} ${ARGN})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
    target_link_libraries(${name} PRIVATE ${library})
    list(APPEND names ${name})
  endforeach()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()
