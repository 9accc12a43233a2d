# The Windows cross build (MinGW-w64, tests under Wine): included by the top-level
# CMakeLists.txt after the JUCE libraries are defined, only when WIN32.

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(WARNING "No cross-compiling emulator: configure with cmake/toolchains/x86_64-w64-mingw32.cmake to run the tests under Wine.")
endif()

# Resource scripts: version blocks and the test libraries' resources.
enable_language(RC)

# Folders that do not build for Windows yet (the top-level CMakeLists.txt
# skips them), and the test areas that do (tests/CMakeLists.txt adds only these):
#   bench:   benchmarks run on the Linux build only.
set(GLIMMERLATH_WINDOWS_SKIPPED_FOLDERS bench)
set(GLIMMERLATH_WINDOWS_TEST_AREAS
    aax
    aax_module
    adapter
    adapter_editor
    adapter_state
    editor
    engine
    instance_parameters
    instance_processing
    instance_programs
    midi
    platform
    scanning
    value_easing
    vst2host
    vst3
    vst3_state
    vstxml
    windows)

# libjpeg-turbo and libpng, built once per build tree from Debian's source
# packages; zlib comes from the MinGW sysroot.
set(GLIMMERLATH_IMAGE_LIBS_DIR "${CMAKE_BINARY_DIR}/image-libs" CACHE PATH
    "Static MinGW builds of libjpeg and libpng (made by tools/windows/build-image-libs.sh)")

execute_process(
    COMMAND bash "${CMAKE_SOURCE_DIR}/tools/windows/build-image-libs.sh" "${GLIMMERLATH_IMAGE_LIBS_DIR}"
    RESULT_VARIABLE image_libs_result)

if(NOT image_libs_result EQUAL 0)
    message(FATAL_ERROR "Building the MinGW image libraries failed (see ${GLIMMERLATH_IMAGE_LIBS_DIR}/work).")
endif()

foreach(juce_library glimmerlath_juce glimmerlath_juce_host)
    target_include_directories(${juce_library} SYSTEM PRIVATE "${GLIMMERLATH_IMAGE_LIBS_DIR}/include")
    target_link_directories(${juce_library} PUBLIC "${GLIMMERLATH_IMAGE_LIBS_DIR}/lib")
endforeach()

# GoogleTest from Debian's sources, built with the cross compiler, under the
# target names that find_package(GTest) gives on Linux (newer sources make
# some of them themselves).
if(GLIMMERLATH_BUILD_TESTS)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

    foreach(gtest_target gtest gtest_main gmock gmock_main)
        if(NOT TARGET GTest::${gtest_target})
            add_library(GTest::${gtest_target} ALIAS ${gtest_target})
        endif()
    endforeach()
endif()

# A DLL's exports come from a module-definition file: the names of the "global:"
# part of the linker version script that Linux uses for the same module.
function(glimmerlath_export_only_windows target script)
    file(READ "${script}" text)
    string(REGEX MATCH "global:([^}]*)local:" global_part "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${CMAKE_MATCH_1}")

    set(definition "${CMAKE_CURRENT_BINARY_DIR}/${target}.def")
    list(JOIN names "\n    " lines)
    file(CONFIGURE OUTPUT "${definition}" CONTENT "EXPORTS\n    ${lines}\n")
    target_sources(${target} PRIVATE "${definition}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${script}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${script}")
endfunction()
