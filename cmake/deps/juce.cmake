# JUCE, from the system's module sources. Its modules are compiled once, into
# the static library lr8_juce, which the program, its tests and benchmarks
# link; consumers get JUCE's include folders and settings through it.
if(LR8_HEADLESS_ONLY)
  return()
endif()
find_package(JUCE CONFIG REQUIRED)
# Debian's modules read images through the system's libraries.
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

add_library(lr8_juce STATIC)
target_link_libraries(lr8_juce PRIVATE
  juce::juce_audio_utils juce::juce_audio_devices juce::juce_audio_formats
  juce::juce_audio_basics juce::juce_gui_basics juce::juce_graphics
  juce::juce_events juce::juce_data_structures juce::juce_core
  PUBLIC PNG::PNG JPEG::JPEG)
target_compile_definitions(lr8_juce PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0 JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0
  JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
  JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0
  JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
# Re-export what the module targets give the library itself.
target_include_directories(lr8_juce SYSTEM INTERFACE $<TARGET_PROPERTY:lr8_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(lr8_juce INTERFACE $<TARGET_PROPERTY:lr8_juce,COMPILE_DEFINITIONS>)
target_compile_options(lr8_juce PRIVATE -w)
set_target_properties(lr8_juce PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
# The sanitizer builds look for faults in our code: the framework is compiled
# without their checks (it then compiles in a fifth of the time, its GUI module
# alone minutes less on a loaded machine). Our calls into it stay checked on our
# side, and AddressSanitizer still watches every allocation it makes.
# ThreadSanitizer is the exception: it must see the framework's own atomics and
# frees (a juce::String shared between threads), or it reports races that are
# none.
if(LR8_SANITIZE AND NOT LR8_SANITIZE MATCHES "thread")
  target_compile_options(lr8_juce PRIVATE -fno-sanitize=all)
endif()
