# JUCE's FFT (and so the cabinet convolution) on FFTW: single-precision libfftw3f, linked
# directly. JUCE's "shared" FFTW mode would dlopen libfftw3f.so, a name only the -dev
# package installs; its "static" mode just calls the fftwf_* symbols, which the linked
# shared library provides. libfftw3f_threads (the same runtime package) makes the planner,
# which every user of libfftw3f in a host process shares, thread-safe. VORKA6_FFTW=OFF
# builds with JUCE's built-in FFT.
option(VORKA6_FFTW "Run JUCE's FFT on FFTW (libfftw3f)" ON)

if(VORKA6_FFTW)
    find_library(VORKA6_FFTW3F_LIBRARY NAMES fftw3f libfftw3f.so.3 REQUIRED)
    find_library(VORKA6_FFTW3F_THREADS_LIBRARY NAMES fftw3f_threads libfftw3f_threads.so.3 REQUIRED)
    target_compile_definitions(Vorka6 PUBLIC JUCE_DSP_USE_STATIC_FFTW=1)
    target_link_libraries(Vorka6 PUBLIC ${VORKA6_FFTW3F_THREADS_LIBRARY} ${VORKA6_FFTW3F_LIBRARY})
endif()
