# `VelmoraCleanHosting`: the shared code for the programs that load the built bundles (the
# tests, the renderer, the benchmarks). Hosting stays out of the plug-in, so JUCE's
# processors module is compiled a second time here with VST3 and LV2 hosting on (LV2
# hosting brings lilv, serd, sord, sratom and zix); every other object is the plug-in's own,
# taken from `VelmoraClean` as built. The hosting switches change no class that the other
# objects see: only the hosting formats' own classes and the list of default formats.

get_target_property(velmora_processors_sources juce::juce_audio_processors INTERFACE_JUCE_MODULE_SOURCES)

add_library(VelmoraCleanHosting STATIC
  ${velmora_processors_sources}
  "$<FILTER:$<TARGET_OBJECTS:VelmoraClean>,EXCLUDE,/juce_audio_processors/juce_audio_processors[^/]*\\.o$>")

set_target_properties(VelmoraCleanHosting PROPERTIES
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)

# Compiled exactly as the shared code is, plus the two hosting switches, which the programs
# that include the hosting headers see as well.
target_include_directories(VelmoraCleanHosting PRIVATE $<TARGET_PROPERTY:VelmoraClean,INCLUDE_DIRECTORIES>)
target_compile_definitions(VelmoraCleanHosting
  PRIVATE $<TARGET_PROPERTY:VelmoraClean,COMPILE_DEFINITIONS>
  PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1)
target_compile_options(VelmoraCleanHosting PRIVATE $<TARGET_PROPERTY:VelmoraClean,COMPILE_OPTIONS>)

# What links the shared code links this instead: the same usage requirements and
# dependencies (the FFTW wrapping among them), without a second copy of the objects.
target_include_directories(VelmoraCleanHosting INTERFACE $<TARGET_PROPERTY:VelmoraClean,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(VelmoraCleanHosting INTERFACE $<TARGET_PROPERTY:VelmoraClean,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options(VelmoraCleanHosting INTERFACE $<TARGET_PROPERTY:VelmoraClean,INTERFACE_COMPILE_OPTIONS>)
target_link_options(VelmoraCleanHosting INTERFACE $<TARGET_PROPERTY:VelmoraClean,INTERFACE_LINK_OPTIONS>)
get_target_property(velmora_shared_code_links VelmoraClean INTERFACE_LINK_LIBRARIES)
target_link_libraries(VelmoraCleanHosting PUBLIC ${velmora_shared_code_links})
