# JUCE's convolution runs on juce::dsp::FFT. Its built-in fallback transform is several
# times slower than FFTW, so JUCE is built for a statically linked FFTW: Debian's
# single-precision library, position independent and GPL like us, so the plug-in needs
# nothing extra on the user's machine.
#
# JUCE runs FFTW's real transforms in place, and those take a scratch buffer from the heap
# at every execution. The linker hands JUCE's seven FFTW calls to dsp/fft/FftwOutOfPlace.cpp
# instead, which plans out of place on arrays made with the plan.
find_library(VELMORA_FFTW3F_STATIC NAMES libfftw3f.a REQUIRED
  DOC "Static single-precision FFTW (Debian package libfftw3-dev)")

set(VELMORA_FFTW_WRAPPED
  fftwf_plan_dft_1d fftwf_plan_dft_r2c_1d fftwf_plan_dft_c2r_1d fftwf_destroy_plan
  fftwf_execute_dft fftwf_execute_dft_r2c fftwf_execute_dft_c2r)

function(velmora_use_fftw target)
  target_compile_definitions(${target} PRIVATE JUCE_DSP_USE_STATIC_FFTW=1)
  target_link_libraries(${target} PRIVATE ${VELMORA_FFTW3F_STATIC} m)
  foreach(symbol IN LISTS VELMORA_FFTW_WRAPPED)
    target_link_options(${target} INTERFACE "LINKER:--wrap=${symbol}")
  endforeach()
  # Kept out of the plug-in's exported symbols, so that a host with its own FFTW loaded
  # neither takes ours nor hands us its own.
  target_link_options(${target} INTERFACE "LINKER:--exclude-libs,libfftw3f.a")
endfunction()
