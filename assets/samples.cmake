# The "Samples" folder beside the program: three short tones that the build
# synthesises with sox, so a user can try a join at once.
find_program(TESSALOOP_SOX sox)
if(NOT TESSALOOP_SOX)
  message(WARNING "sox not found: the Samples folder is not made (Debian: sox libsox-fmt-mp3)")
  return()
endif()

set(TESSALOOP_SAMPLES_DIR ${TESSALOOP_PROGRAM_DIR}/Samples)
set(sample_outputs)
# name, frequency in Hz, seconds
foreach(sample "Sample 1 - low tone|220|2" "Sample 2 - middle tone|440|3" "Sample 3 - high tone|880|2")
  string(REPLACE "|" ";" fields "${sample}")
  list(GET fields 0 name)
  list(GET fields 1 frequency)
  list(GET fields 2 seconds)
  set(output "${TESSALOOP_SAMPLES_DIR}/${name}.mp3")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TESSALOOP_SAMPLES_DIR}"
    COMMAND ${TESSALOOP_SOX} -n -r 44100 -c 2 -C 128 "${output}"
            synth ${seconds} sine ${frequency} fade 0.05 ${seconds} 0.05
    COMMENT "Making sample ${name}.mp3"
    VERBATIM)
  list(APPEND sample_outputs "${output}")
endforeach()
add_custom_target(tessaloop_samples ALL DEPENDS ${sample_outputs})
