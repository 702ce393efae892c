# --- content lint: the generated configuration must keep every rule of the data -----------
if(TARGET halyard_lint)
  add_test(NAME content_lint COMMAND halyard_lint ${HALYARD_RESOURCES_DIR} ${CMAKE_SOURCE_DIR}/Classes
                                     --manifest ${CMAKE_SOURCE_DIR}/content/art/pictures.txt)
  # The lint's own tests run it over faulty copies of the generated configuration; the
  # compiler's tests compile small sources.
  target_link_libraries(halyard_game_tests PRIVATE halyard_content_lint halyard_content_compiler
                                                   halyard_particle_compiler halyard_sound_compiler)
  add_dependencies(halyard_game_tests halyard_config halyard_particles_content)
  if(TARGET halyard_sounds_content)
    add_dependencies(halyard_game_tests halyard_sounds_content)
    add_dependencies(halyard_e2e_tests halyard_sounds_content)
  endif()
  # The picture lint's tests read the repository's code and manifest and the drawn pictures.
  target_compile_definitions(halyard_game_tests PRIVATE HALYARD_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(TARGET halyard_art_content)
    add_dependencies(halyard_game_tests halyard_art_content)
    target_link_libraries(halyard_game_tests PRIVATE halyard_art_lib)
  endif()
endif()

# --- JNI: test classes compiled by javac, and a Java VM only for the programs that need one --
# Every tests/<folder>/java/**/*.java goes into one class folder on the test VM's class path.
find_program(HALYARD_JAVAC javac HINTS ${JAVA_HOME}/bin REQUIRED)
set(HALYARD_JNI_TEST_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jni-classes)
file(GLOB_RECURSE HALYARD_TEST_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.java)
list(FILTER HALYARD_TEST_JAVA INCLUDE REGEX "/tests/[^/]+/java/")
add_custom_command(
  OUTPUT ${HALYARD_JNI_TEST_CLASSES}/.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HALYARD_JNI_TEST_CLASSES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${HALYARD_JNI_TEST_CLASSES}
  COMMAND ${HALYARD_JAVAC} --release 17 -Xlint:all -Werror -d ${HALYARD_JNI_TEST_CLASSES} ${HALYARD_TEST_JAVA}
  COMMAND ${CMAKE_COMMAND} -E touch ${HALYARD_JNI_TEST_CLASSES}/.stamp
  DEPENDS ${HALYARD_TEST_JAVA}
  COMMENT "Compiling the Java classes of the JNI tests")
add_custom_target(halyard_jni_test_classes DEPENDS ${HALYARD_JNI_TEST_CLASSES}/.stamp)

# keel only includes jni.h; libjvm is linked here, into test programs that start a VM.
add_library(halyard_test_jvm STATIC ${CMAKE_CURRENT_SOURCE_DIR}/jvm_support/TestJavaVM.cpp
                                    ${CMAKE_CURRENT_SOURCE_DIR}/jvm_support/StreamCapture.cpp)
target_include_directories(halyard_test_jvm PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/jvm_support)
target_compile_definitions(halyard_test_jvm PUBLIC HALYARD_JNI_TEST_CLASSES="${HALYARD_JNI_TEST_CLASSES}")
target_link_libraries(halyard_test_jvm PUBLIC halyard_test_support ${JAVA_JVM_LIBRARY})
add_dependencies(halyard_test_jvm halyard_jni_test_classes)
if(TARGET keel_jni_tests)
  target_link_libraries(keel_jni_tests PRIVATE halyard_test_jvm)
endif()
# The device's Java layer, stood in for by tests/android/java: its classes find the game's
# native functions by their exported names, as the device's VM does, so the program exports them.
# Its platform facade is the Android build's: CrossPlatform compiled with HALYARD_ANDROID comes
# first, so the game's library does not bring its desktop one.
if(TARGET halyard_android_tests)
  target_link_libraries(halyard_android_tests PRIVATE halyard_test_jvm)
  set_target_properties(halyard_android_tests PROPERTIES ENABLE_EXPORTS ON)
  set(HALYARD_ANDROID_FACADE ${CMAKE_SOURCE_DIR}/Classes/Platform/CrossPlatform.cpp)
  target_sources(halyard_android_tests PRIVATE ${HALYARD_ANDROID_FACADE})
  set_source_files_properties(${HALYARD_ANDROID_FACADE} PROPERTIES COMPILE_DEFINITIONS HALYARD_ANDROID=1)
endif()

# --- the desktop program runs headless and captures its last frame as a PNG -----------------
set(HALYARD_CAPTURE ${CMAKE_CURRENT_BINARY_DIR}/halyard_capture.png)
add_test(NAME halyard_capture_clean COMMAND ${CMAKE_COMMAND} -E rm -f ${HALYARD_CAPTURE})
add_test(NAME halyard_headless_capture COMMAND halyard --headless --frames 30 --capture ${HALYARD_CAPTURE})
add_test(NAME halyard_capture_is_png
         COMMAND ${CMAKE_COMMAND} -DFILE=${HALYARD_CAPTURE} -P ${CMAKE_CURRENT_SOURCE_DIR}/support/CheckPng.cmake)
set_tests_properties(halyard_capture_clean PROPERTIES FIXTURES_SETUP halyard_capture_clean)
set_tests_properties(halyard_headless_capture PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED halyard_capture_clean
                                                         FIXTURES_SETUP halyard_capture)
set_tests_properties(halyard_capture_is_png PROPERTIES FIXTURES_REQUIRED halyard_capture)

# --- the stock pictures and fonts come out byte for byte the same on every run ---------------
if(TARGET halyard_pictures AND TARGET halyard_fonts)
  add_test(NAME stock_content_deterministic
           COMMAND ${CMAKE_COMMAND} -DPICTURES=$<TARGET_FILE:halyard_pictures> -DFONTS=$<TARGET_FILE:halyard_fonts>
                   -DFONT=${HALYARD_FONT_REGULAR} -DRESOURCES=${HALYARD_RESOURCES_DIR}
                   -DOUT=${CMAKE_CURRENT_BINARY_DIR}/stock-content -P
                   ${CMAKE_CURRENT_SOURCE_DIR}/support/StockContentIsDeterministic.cmake)
endif()

# --- the desktop program with --headless never opens an audio device -----------------------
# Its resources hold the music the game preloads at start; an audio driver that cannot exist
# would make any attempt at a device log "no audio device".
set(HALYARD_SILENT_RESOURCES ${CMAKE_CURRENT_BINARY_DIR}/halyard_silent_resources)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/fixtures/audio/tone.mp3
               ${HALYARD_SILENT_RESOURCES}/Audio/BackgroundMusic.mp3 COPYONLY)
add_test(NAME halyard_headless_is_silent
         COMMAND halyard --headless --frames 30 --resources ${HALYARD_SILENT_RESOURCES})
set_tests_properties(halyard_headless_is_silent PROPERTIES TIMEOUT 120 ENVIRONMENT "SDL_AUDIODRIVER=no-such-driver"
                     FAIL_REGULAR_EXPRESSION "audio device;preloadBackgroundMusic: file not found: Audio/BackgroundMusic"
                     PASS_REGULAR_EXPRESSION "ran 30 frames headless")

# --- the TLS test signs its own certificate with OpenSSL ------------------------------------
find_package(OpenSSL REQUIRED)
if(TARGET keel_net_tests)
  target_link_libraries(keel_net_tests PRIVATE OpenSSL::SSL OpenSSL::Crypto)
endif()

# --- the effect sheet: every particle effect, where it sits, at four moments, in one PNG -----
if(TARGET halyard_fx_sheet)
  add_test(NAME effect_sheet COMMAND halyard_fx_sheet ${HALYARD_RESOURCES_DIR} ${CMAKE_CURRENT_BINARY_DIR}/effects.png)
  set_tests_properties(effect_sheet PROPERTIES FAIL_REGULAR_EXPRESSION "cannot|no usable texture")
endif()

# --- captures of the game played through its screens (halyard_shots: splash, world map, map
# information, settings, loading, tower information, three battles, upgrade panel, win, lose)
# at 16:9 and 4:3; none blank, no two the same. The contact sheet of every picture.
if(TARGET halyard_shots AND TARGET halyard_art)
  set(HALYARD_SHOTS ${CMAKE_BINARY_DIR}/shots)
  add_test(NAME halyard_shots_clean COMMAND ${CMAKE_COMMAND} -E rm -rf ${HALYARD_SHOTS})
  add_test(NAME halyard_shots_16x9 COMMAND halyard_shots ${HALYARD_RESOURCES_DIR} ${HALYARD_SHOTS} 1280x720 16x9)
  add_test(NAME halyard_shots_4x3 COMMAND halyard_shots ${HALYARD_RESOURCES_DIR} ${HALYARD_SHOTS} 1280x960 4x3)
  add_test(NAME halyard_shots_differ COMMAND halyard_shots --check ${HALYARD_SHOTS})
  set_tests_properties(halyard_shots_clean PROPERTIES FIXTURES_SETUP halyard_shots_clean)
  set_tests_properties(halyard_shots_16x9 halyard_shots_4x3 PROPERTIES TIMEOUT 240
                       FIXTURES_REQUIRED halyard_shots_clean FIXTURES_SETUP halyard_shots)
  set_tests_properties(halyard_shots_differ PROPERTIES FIXTURES_REQUIRED halyard_shots)
  add_test(NAME contact_sheet
           COMMAND halyard_art ${CMAKE_SOURCE_DIR}/content ${HALYARD_RESOURCES_DIR} --key ${HALYARD_TEXTURE_KEY}
                   --fonts ${HALYARD_FONT_BOLD} ${HALYARD_FONT_REGULAR} --contact ${CMAKE_BINARY_DIR}/contact-sheet.png)
endif()

# --- the effect and sound tools: the same sources give the same bytes; a bad line stops them
# with its file and line and leaves the resources as they were --------------------------------
if(TARGET halyard_particles AND TARGET halyard_sounds AND HALYARD_LAME)
  add_test(NAME effects_deterministic
           COMMAND ${CMAKE_COMMAND} -DPARTICLES=$<TARGET_FILE:halyard_particles> -DSOUNDS=$<TARGET_FILE:halyard_sounds>
                   -DLAME=${HALYARD_LAME} -DCONTENT=${CMAKE_SOURCE_DIR}/content -DRESOURCES=${HALYARD_RESOURCES_DIR}
                   -DOUT=${CMAKE_CURRENT_BINARY_DIR}/effects-again -P
                   ${CMAKE_CURRENT_SOURCE_DIR}/support/EffectsAreDeterministic.cmake)
  add_test(NAME sounds_bad_source_stop
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:halyard_sounds>
                   -DSOURCES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/bad-sources/sounds -DEXTRA=${HALYARD_LAME}
                   "-DEXPECT=Broken.txt:3: \"env\" takes 4 number" -DOUT=${CMAKE_CURRENT_BINARY_DIR}/bad-sounds
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/support/BadSourceStopsTheTool.cmake)
  add_test(NAME particles_bad_source_stop
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:halyard_particles>
                   -DSOURCES=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/bad-sources/particles
                   "-DEXPECT=Broken.txt:7: \"speed\" needs a number" -DOUT=${CMAKE_CURRENT_BINARY_DIR}/bad-particles
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/support/BadSourceStopsTheTool.cmake)
endif()
if(TARGET halyard_sound_sheet AND TARGET halyard_sounds_content)
  add_test(NAME sound_sheet COMMAND halyard_sound_sheet ${HALYARD_RESOURCES_DIR} ${CMAKE_CURRENT_BINARY_DIR}/sounds.png)
endif()
