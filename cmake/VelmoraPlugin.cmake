# The plug-in and its shared code. juce_add_plugin compiles the JUCE modules and our
# sources once into the static library `VelmoraClean`, which the VST3, the LV2 and the
# Standalone link. The tests, the benchmarks and the tools link `VelmoraCleanHosting`
# (cmake/VelmoraHosting.cmake): the same objects, with JUCE's plug-in hosting added.

set(VELMORA_LV2_URI "urn:morvane:velmora-clean")

juce_add_plugin(VelmoraClean
  PRODUCT_NAME "Velmora Clean"
  COMPANY_NAME "Morvane"
  VERSION ${PROJECT_VERSION}
  PLUGIN_MANUFACTURER_CODE Kest
  PLUGIN_CODE RavU
  FORMATS VST3 LV2 Standalone
  LV2URI "${VELMORA_LV2_URI}"
  VST3_CATEGORIES Fx Distortion
  IS_SYNTH FALSE
  NEEDS_MIDI_INPUT FALSE
  NEEDS_MIDI_OUTPUT FALSE
  IS_MIDI_EFFECT FALSE
  EDITOR_WANTS_KEYBOARD_FOCUS FALSE
  COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE VELMORA_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/plugin/*.cpp
  ${PROJECT_SOURCE_DIR}/ui/*.cpp
  ${PROJECT_SOURCE_DIR}/dsp/*.cpp)
target_sources(VelmoraClean PRIVATE ${VELMORA_SOURCES})

target_include_directories(VelmoraClean PUBLIC ${PROJECT_SOURCE_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Fftw.cmake)
velmora_use_fftw(VelmoraClean)

target_compile_definitions(VelmoraClean
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    # Debian's JUCE names the LV2 plug-in by its product name unless the URI is defined here.
    JucePlugin_LV2URI="${VELMORA_LV2_URI}"
    JUCE_MODAL_LOOPS_PERMITTED=0)

# a * b + c stays two roundings on every target, so that the lanes' bit-for-bit equality with
# the scalar path and the engine's golden table do not depend on whether the CPU has FMA.
target_compile_options(VelmoraClean PUBLIC -ffp-contract=off)

target_link_libraries(VelmoraClean
  PRIVATE
    juce::juce_audio_utils
    juce::juce_audio_formats
    juce::juce_cryptography
    juce::juce_dsp
  PUBLIC
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

# Where the built bundle lands, for tests and tools that load it.
set(VELMORA_VST3_PATH
  "${CMAKE_BINARY_DIR}/VelmoraClean_artefacts/${CMAKE_BUILD_TYPE}/VST3/Velmora Clean.vst3"
  CACHE INTERNAL "Built VST3 bundle")
set(VELMORA_LV2_PATH
  "${CMAKE_BINARY_DIR}/VelmoraClean_artefacts/${CMAKE_BUILD_TYPE}/LV2/Velmora Clean.lv2"
  CACHE INTERNAL "Built LV2 bundle")

# Gives a test, benchmark or tool the shared code: the same module headers, the same
# JUCE configuration macros and the plug-in's compiled code, with hosting.
function(velmora_use_shared_code target)
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:VelmoraClean,INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target} PRIVATE
    $<TARGET_PROPERTY:VelmoraClean,COMPILE_DEFINITIONS>)
  target_link_libraries(${target} PRIVATE VelmoraCleanHosting)
endfunction()

# In the address build JUCE's leak detector counts objects as well and reports a leak through
# the assertion log when a program ends (tests match on it).
if(VELMORA_SANITIZER STREQUAL "address")
  target_compile_definitions(VelmoraClean PUBLIC JUCE_CHECK_MEMORY_LEAKS=1 JUCE_LOG_ASSERTIONS=1)
endif()

# A sanitizer build exists for its test programs; the plug-in formats are not built there.
if(VELMORA_SANITIZER)
  set_target_properties(VelmoraClean VelmoraClean_VST3 VelmoraClean_LV2 VelmoraClean_Standalone PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

# The three built-in cabinet impulse responses, embedded and read in place. JUCE's rule
# depends only on its list of inputs, which every configure rewrites: configuring again
# when an asset changes is what re-embeds a regenerated cabinet.
set(VELMORA_CABINET_ASSETS
  ${PROJECT_SOURCE_DIR}/assets/open_1x12_ceramic.wav
  ${PROJECT_SOURCE_DIR}/assets/open_1x12_alnico.wav
  ${PROJECT_SOURCE_DIR}/assets/closed_4x12_heavy.wav)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMORA_CABINET_ASSETS})
juce_add_binary_data(VelmoraCabinetAssets
  NAMESPACE VelmoraCabinetAssets
  HEADER_NAME CabinetAssets.h
  SOURCES ${VELMORA_CABINET_ASSETS})
target_link_libraries(VelmoraClean PRIVATE VelmoraCabinetAssets)

include(${CMAKE_CURRENT_LIST_DIR}/PluginExports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/VelmoraHosting.cmake)
