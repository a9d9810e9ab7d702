# The shipped plug-in binaries export their format's entry points and nothing else: hosts
# link their own JUCE, lilv and C++ library, and a symbol a plug-in leaks can be bound to
# theirs (or theirs to it). The shared code is compiled with hidden visibility, and a
# version script keeps the static libraries' symbols (FFTW's, the C++ library's weak
# instantiations) local too.

set_target_properties(VelmoraClean PROPERTIES
  C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
# One section per function and object, so that the plug-ins' link drops what nothing reaches.
target_compile_options(VelmoraClean PRIVATE -ffunction-sections -fdata-sections)

function(velmora_export_only target map_file)
  target_link_options(${target} PRIVATE
    "LINKER:--version-script=${map_file}"
    "LINKER:--exclude-libs,ALL"
    "LINKER:--gc-sections")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${map_file}")
endfunction()

velmora_export_only(VelmoraClean_VST3 ${CMAKE_CURRENT_LIST_DIR}/exports/vst3.map)
velmora_export_only(VelmoraClean_LV2 ${CMAKE_CURRENT_LIST_DIR}/exports/lv2.map)
target_link_options(VelmoraClean_Standalone PRIVATE "LINKER:--gc-sections")
