# JUCE's modules compiled once into static libraries that our targets link.
#   glimmerlath_juce       every product target (no plug-in hosting of JUCE's own)
#   glimmerlath_juce_host  test host programs only (JUCE's VST3 hosting switched on)

set(GLIMMERLATH_JUCE_SETTINGS
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_AU=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

function(glimmerlath_add_juce_library name)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${name}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC
        ${GLIMMERLATH_JUCE_SETTINGS} ${ARG_DEFINITIONS}
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        $<IF:$<CONFIG:Debug>,DEBUG=1,NDEBUG=1>)
    target_include_directories(${name} INTERFACE
        $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE
        $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    # Debian's JUCE uses the system image and compression libraries.
    target_link_libraries(${name} PUBLIC png16 jpeg z)
endfunction()

glimmerlath_add_juce_library(glimmerlath_juce
    MODULES
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        juce::juce_audio_basics juce::juce_audio_processors
        juce::juce_audio_devices
    DEFINITIONS
        JUCE_PLUGINHOST_VST3=0)

glimmerlath_add_juce_library(glimmerlath_juce_host
    MODULES
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        juce::juce_audio_basics juce::juce_audio_processors
        juce::juce_audio_formats
    DEFINITIONS
        JUCE_PLUGINHOST_VST3=1)

# Hidden visibility everywhere; a module exports only what its version script lists.
function(glimmerlath_export_only target script)
    if(WIN32)
        glimmerlath_export_only_windows(${target} "${script}")
        return()
    endif()
    target_link_options(${target} PRIVATE
        "LINKER:--version-script=${script}" "LINKER:--no-undefined")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()
