# The identity both modules publish. Hosts keep these values in their projects
# and plug-in caches, so they never change. Everything else (the JUCE wrapper
# settings, the adapter's ModuleIdentity.h, the version section) is made from here.

set(GLIMMERLATH_PLUGIN_NAME          "Glimmerlath")
set(GLIMMERLATH_PLUGIN_DESCRIPTION   "Glimmerlath")
set(GLIMMERLATH_MANUFACTURER         "Quillmoor")
set(GLIMMERLATH_MANUFACTURER_CODE    "QZLW")
set(GLIMMERLATH_PLUGIN_CODE          "VKTN")
set(GLIMMERLATH_MANUFACTURER_WEBSITE "")
set(GLIMMERLATH_MANUFACTURER_EMAIL   "")
set(GLIMMERLATH_VERSION              "1.0.1")
set(GLIMMERLATH_VERSION_CODE         "0x00010001")
set(GLIMMERLATH_ENGINE_NAME          "Glimmerlath")

set(GLIMMERLATH_VST3_CATEGORIES      "Fx|Mastering")
set(GLIMMERLATH_VST3_SDK_VERSION     "VST 3.7.7")
set(GLIMMERLATH_VST3_MIDI_CHANNELS   16)

set(GLIMMERLATH_AAX_IDENTIFIER       "com.QZLW.1.aax")
set(GLIMMERLATH_AAX_CATEGORY         1)
set(GLIMMERLATH_AAX_NATIVE_ID        "TNst")
set(GLIMMERLATH_AAX_AUDIOSUITE_ID    "TNas")
set(GLIMMERLATH_AAX_CHUNK_TYPE       "vLLv")

# A four-character code as the 32-bit number the wrappers use, first character
# in the most significant byte.
function(glimmerlath_four_char_code out_var code)
    string(LENGTH "${code}" length)
    if(NOT length EQUAL 4)
        message(FATAL_ERROR "Four-character code expected, got '${code}'")
    endif()
    string(HEX "${code}" hex)
    set(${out_var} "0x${hex}" PARENT_SCOPE)
endfunction()

glimmerlath_four_char_code(GLIMMERLATH_MANUFACTURER_CODE_VALUE "${GLIMMERLATH_MANUFACTURER_CODE}")
glimmerlath_four_char_code(GLIMMERLATH_PLUGIN_CODE_VALUE       "${GLIMMERLATH_PLUGIN_CODE}")
glimmerlath_four_char_code(GLIMMERLATH_AAX_NATIVE_ID_VALUE     "${GLIMMERLATH_AAX_NATIVE_ID}")
glimmerlath_four_char_code(GLIMMERLATH_AAX_AUDIOSUITE_ID_VALUE "${GLIMMERLATH_AAX_AUDIOSUITE_ID}")
glimmerlath_four_char_code(GLIMMERLATH_AAX_CHUNK_TYPE_VALUE    "${GLIMMERLATH_AAX_CHUNK_TYPE}")

# The JUCE plug-in client settings of one module: FORMAT is VST3 or AAX.
# Applied to the translation units that compile JUCE's client wrappers.
function(glimmerlath_plugin_client_definitions out_var format)
    set(build_vst3 0)
    set(build_aax 0)
    if(format STREQUAL "VST3")
        set(build_vst3 1)
    elseif(format STREQUAL "AAX")
        set(build_aax 1)
    else()
        message(FATAL_ERROR "Unknown plug-in format '${format}'")
    endif()

    set(${out_var}
        JucePlugin_Build_VST=0
        JucePlugin_Build_VST3=${build_vst3}
        JucePlugin_Build_AU=0
        JucePlugin_Build_AUv3=0
        JucePlugin_Build_RTAS=0
        JucePlugin_Build_AAX=${build_aax}
        JucePlugin_Build_Standalone=0
        JucePlugin_Build_Unity=0
        JucePlugin_Build_LV2=0
        JucePlugin_Enable_ARA=0
        JucePlugin_Name="${GLIMMERLATH_PLUGIN_NAME}"
        JucePlugin_Desc="${GLIMMERLATH_PLUGIN_DESCRIPTION}"
        JucePlugin_Manufacturer="${GLIMMERLATH_MANUFACTURER}"
        JucePlugin_ManufacturerWebsite="${GLIMMERLATH_MANUFACTURER_WEBSITE}"
        JucePlugin_ManufacturerEmail="${GLIMMERLATH_MANUFACTURER_EMAIL}"
        JucePlugin_ManufacturerCode=${GLIMMERLATH_MANUFACTURER_CODE_VALUE}
        JucePlugin_PluginCode=${GLIMMERLATH_PLUGIN_CODE_VALUE}
        JucePlugin_IsSynth=0
        JucePlugin_WantsMidiInput=1
        JucePlugin_ProducesMidiOutput=0
        JucePlugin_IsMidiEffect=0
        JucePlugin_EditorRequiresKeyboardFocus=0
        JucePlugin_Version=${GLIMMERLATH_VERSION}
        JucePlugin_VersionString="${GLIMMERLATH_VERSION}"
        JucePlugin_VersionCode=${GLIMMERLATH_VERSION_CODE}
        JucePlugin_VSTUniqueID=JucePlugin_PluginCode
        JucePlugin_VSTCategory=kPlugCategEffect
        JucePlugin_VSTNumMidiInputs=${GLIMMERLATH_VST3_MIDI_CHANNELS}
        JucePlugin_VSTNumMidiOutputs=16
        JucePlugin_Vst3Category="${GLIMMERLATH_VST3_CATEGORIES}"
        JucePlugin_PreferredChannelConfigurations={2,2}
        JucePlugin_AAXIdentifier=${GLIMMERLATH_AAX_IDENTIFIER}
        JucePlugin_AAXManufacturerCode=JucePlugin_ManufacturerCode
        JucePlugin_AAXProductId=JucePlugin_PluginCode
        JucePlugin_AAXCategory=${GLIMMERLATH_AAX_CATEGORY}
        JucePlugin_AAXDisableBypass=0
        JucePlugin_AAXDisableMultiMono=${build_aax}
        JucePlugin_AAXDisableDynamicProcessing=${build_aax}
        JucePlugin_AAX_Chunk_Identifier=${GLIMMERLATH_AAX_CHUNK_TYPE_VALUE}
        kVstVersionString="${GLIMMERLATH_VST3_SDK_VERSION}"
        PARENT_SCOPE)
endfunction()

# Adds the version block section to a module target.
function(glimmerlath_add_version_section target)
    set(source "${CMAKE_BINARY_DIR}/modules/generated/VersionSection.cpp")
    configure_file("${CMAKE_SOURCE_DIR}/modules/VersionSection.cpp.in" "${source}" @ONLY)
    target_sources(${target} PRIVATE "${source}")
endfunction()
