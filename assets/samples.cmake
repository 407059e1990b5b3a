# The "Samples" folder beside the program: three short tones that the build
# synthesises with ffmpeg and LAME, so a user can try a join at once. LAME's
# header declares the encoder delay and padding, as in most MP3 files.
find_program(TESSALOOP_FFMPEG ffmpeg)
if(NOT TESSALOOP_FFMPEG)
  message(WARNING "ffmpeg not found: the Samples folder is not made (Debian: ffmpeg)")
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
  math(EXPR fade_out_start "${seconds} * 1000 - 50")
  set(output "${TESSALOOP_SAMPLES_DIR}/${name}.mp3")
  add_custom_command(OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${TESSALOOP_SAMPLES_DIR}"
    COMMAND ${TESSALOOP_FFMPEG} -nostdin -v error -y
            -f lavfi -i "sine=frequency=${frequency}:sample_rate=44100:duration=${seconds}"
            -af "volume=4,afade=t=in:d=0.05,afade=t=out:st=${fade_out_start}ms:d=0.05"
            -ac 2 -c:a libmp3lame -b:a 128k "file:${output}"
    COMMENT "Making sample ${name}.mp3"
    VERBATIM)
  list(APPEND sample_outputs "${output}")
endforeach()
add_custom_target(tessaloop_samples ALL DEPENDS ${sample_outputs})
