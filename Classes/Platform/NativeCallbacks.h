// The native functions the device's Java layer calls: the notifications of the connection class
// (com.tarvex.connection.JNIConnection, whose package the localized "ANDROID_CONNECTION_PATH"
// names), the engine renderer's surface change, and the library's load hook that hands the
// Java VM to Keel's JNI lookup. Each forwards to CrossPlatform and returns; none lets anything
// propagate back into Java. They run game code directly, so the Java layer calls them on the
// thread that runs the game. Symbol names are unmangled, as JNI finds them.
#pragma once

#include <jni.h>

extern "C" {

// The advertisement or video the game asked for has closed.
JNIEXPORT void JNICALL Java_com_tarvex_connection_JNIConnection_onCloseAds(JNIEnv* env, jclass caller);
JNIEXPORT void JNICALL Java_com_tarvex_connection_JNIConnection_onFinishAuthenLocalPlayer(JNIEnv* env, jclass caller,
                                                                                          jboolean success,
                                                                                          jstring name, jstring id,
                                                                                          jstring avatar);
// Any non-zero `success` counts as success; the share target is always the default one.
JNIEXPORT void JNICALL Java_com_tarvex_connection_JNIConnection_onCompletedShare(JNIEnv* env, jclass caller,
                                                                                 jboolean success);

// The engine's Java renderer reports a new surface (rotation, split screen, resize), in pixels;
// the view reads the new size from the window, so the game only lays its screens out again.
JNIEXPORT void JNICALL Java_org_halyard_keel_KeelRenderer_onSurfaceChanged(JNIEnv* env, jclass caller, jint width,
                                                                           jint height);

// Called when the game's library is loaded into the device's VM.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}
