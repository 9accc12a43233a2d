# The Windows plug-in modules, included by modules/CMakeLists.txt in place of the
# Linux ones (after modules/Identity.cmake). Each is a DLL that links the C and C++
# run time statically and exports only its entry points.
#
# Glimmerlath.vst3: the bundle Glimmerlath.vst3/Contents/x86_64-win/Glimmerlath.vst3,
# with the module's version block as a real version resource.

set(juce_plugin_client "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(modules_dir "${CMAKE_SOURCE_DIR}/modules")

set(GLIMMERLATH_VST3_BUNDLE "${CMAKE_BINARY_DIR}/modules/Glimmerlath.vst3"
    CACHE INTERNAL "The built VST3 bundle")
set(vst3_arch_folder "${GLIMMERLATH_VST3_BUNDLE}/Contents/x86_64-win")

# The version resource, from the same identity values as the Linux version section.
string(REPLACE "." "," version_commas "${GLIMMERLATH_VERSION}")
set(version_resource "${CMAKE_BINARY_DIR}/modules/generated/Version.rc")
file(CONFIGURE OUTPUT "${version_resource}" CONTENT
"// The module's version block. Generated from modules/Identity.cmake.
1 VERSIONINFO
FILEVERSION ${version_commas},0
PRODUCTVERSION 0,0,0,0
FILEFLAGSMASK 0x0L
FILEFLAGS 0x0L
FILEOS 0x0L
FILETYPE 0x0L
FILESUBTYPE 0x0L
BEGIN
    BLOCK \"StringFileInfo\"
    BEGIN
        BLOCK \"040904E4\"
        BEGIN
            VALUE \"CompanyName\", \"${GLIMMERLATH_MANUFACTURER_CODE}\"
            VALUE \"FileDescription\", \"${GLIMMERLATH_PLUGIN_DESCRIPTION}\"
            VALUE \"FileVersion\", \"${GLIMMERLATH_VERSION}\"
            VALUE \"LegalCopyright\", \"Copyright (C) ${GLIMMERLATH_MANUFACTURER}\"
            VALUE \"ProductName\", \"${GLIMMERLATH_PLUGIN_NAME}\"
            VALUE \"ProductVersion\", \"${GLIMMERLATH_VERSION}\"
        END
    END
    BLOCK \"VarFileInfo\"
    BEGIN
        VALUE \"Translation\", 0x0409, 0x04E4
    END
END
")

glimmerlath_plugin_client_definitions(vst3_definitions VST3)

# JUCE's VST3 client, its factory kept under another name (the module exports its
# own). Its object file marks that factory for export; the marks are dropped, so
# the module's .def file alone decides what the DLL exports.
add_library(glimmerlath_vst3_client OBJECT "${juce_plugin_client}/juce_audio_plugin_client_VST3.cpp")
target_compile_definitions(glimmerlath_vst3_client PRIVATE ${vst3_definitions} GetPluginFactory=JuceGetPluginFactory)
target_link_libraries(glimmerlath_vst3_client PRIVATE glimmerlath_adapter glimmerlath_juce)

set(vst3_client_object "${CMAKE_BINARY_DIR}/modules/generated/juce_audio_plugin_client_VST3.obj")
add_custom_command(OUTPUT "${vst3_client_object}"
    COMMAND "${CMAKE_OBJCOPY}" --remove-section .drectve "$<TARGET_OBJECTS:glimmerlath_vst3_client>" "${vst3_client_object}"
    DEPENDS glimmerlath_vst3_client "$<TARGET_OBJECTS:glimmerlath_vst3_client>"
    COMMENT "Dropping the export marks of JUCE's VST3 client"
    VERBATIM)

set(vst3_exports "${CMAKE_BINARY_DIR}/modules/generated/Glimmerlath.vst3.def")
file(CONFIGURE OUTPUT "${vst3_exports}" CONTENT "EXPORTS\n    GetPluginFactory\n    InitDll\n    ExitDll\n")

add_library(glimmerlath_vst3 SHARED
    "${modules_dir}/vst3/PluginFactory.cpp"
    "${modules_dir}/vst3/CompatibilityJson.cpp"
    "${vst3_client_object}"
    "${version_resource}"
    "${vst3_exports}")

target_compile_definitions(glimmerlath_vst3 PRIVATE ${vst3_definitions})
target_link_libraries(glimmerlath_vst3 PRIVATE glimmerlath_adapter glimmerlath_juce)

set_target_properties(glimmerlath_vst3 PROPERTIES
    OUTPUT_NAME Glimmerlath
    PREFIX ""
    SUFFIX ".vst3"
    RUNTIME_OUTPUT_DIRECTORY "${vst3_arch_folder}"
    ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/modules/import/vst3")

# The stand-in engine inside the bundle (candidate B), so the built module works on its own.
if(TARGET glimmerlath_engine)
    glimmerlath_place_engine(glimmerlath_vst3 "${GLIMMERLATH_VST3_BUNDLE}/Contents/Resources" "in Glimmerlath.vst3")
endif()

#==============================================================================
# Glimmerlath.aaxdll: one DLL holding the adapter, the VST2 host layer, the AAX
# interface library and JUCE's AAX wrapper; it exports the seven ACF entry points
# (aax/exports.map).
set(GLIMMERLATH_AAX_MODULE_FOLDER "${CMAKE_BINARY_DIR}/modules/aax" CACHE INTERNAL "Folder of the built AAX module")

add_library(glimmerlath_aax_module SHARED "${version_resource}")
glimmerlath_add_juce_aax_wrapper(glimmerlath_aax_module)

glimmerlath_plugin_client_definitions(aax_definitions AAX)
target_compile_definitions(glimmerlath_aax_module PRIVATE ${aax_definitions})
target_link_libraries(glimmerlath_aax_module PRIVATE glimmerlath_adapter glimmerlath_juce)
glimmerlath_export_only(glimmerlath_aax_module "${GLIMMERLATH_AAX_EXPORTS_MAP}")

set_target_properties(glimmerlath_aax_module PROPERTIES
    OUTPUT_NAME Glimmerlath
    PREFIX ""
    SUFFIX ".aaxdll"
    RUNTIME_OUTPUT_DIRECTORY "${GLIMMERLATH_AAX_MODULE_FOLDER}"
    ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/modules/import/aax")

# The stand-in engine beside the module (candidate A), so the built module works on its own.
if(TARGET glimmerlath_engine)
    glimmerlath_place_engine(glimmerlath_aax_module "${GLIMMERLATH_AAX_MODULE_FOLDER}" "beside Glimmerlath.aaxdll")
endif()
