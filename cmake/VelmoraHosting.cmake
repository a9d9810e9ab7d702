# `VelmoraCleanHosting`: the shared code for the programs that load the built bundles (the
# tests, the renderer, the benchmarks). Hosting stays out of the plug-ins, so JUCE's
# processors module is compiled a second time here with VST3 and LV2 hosting on (LV2
# hosting brings lilv, serd, sord, sratom and zix); everything else is the plug-in's own
# `VelmoraClean`, which this library links. The hosting switches change no class that the
# other objects see: only the hosting formats' own classes and the list of default formats.
#
# A program's link line has this library before `VelmoraClean`, so the linker takes the
# processors module from here: the hosting build defines every symbol the plain one does,
# and the plain one is never pulled in beside it (if it were, the link would fail on the
# symbols defined twice, not run with a mixture).

# Nothing in a sanitizer build loads a bundle, so its programs take the shared code as it is.
if(VELMORA_SANITIZER)
  add_library(VelmoraCleanHosting INTERFACE)
  target_link_libraries(VelmoraCleanHosting INTERFACE VelmoraClean)
  return()
endif()

get_target_property(velmora_processors_sources juce::juce_audio_processors INTERFACE_JUCE_MODULE_SOURCES)

add_library(VelmoraCleanHosting STATIC ${velmora_processors_sources})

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
target_link_libraries(VelmoraCleanHosting PUBLIC VelmoraClean)
