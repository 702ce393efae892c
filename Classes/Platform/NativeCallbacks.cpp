/*
 * Receives calls from the Java layer, converts their JNI arguments to C++ values and passes them
 * to CrossPlatform. JNI_OnLoad comes first: the runtime calls it while loading the library, and it
 * hands over the VM before the other functions are used.
 */
#include "Platform/NativeCallbacks.h"

#include <string>

#include "Platform/CrossPlatform.h"
#include "Platform/ShareTarget.h"
#include "core/Log.h"
#include "jni/JniLookup.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_tarvex_connection_JNIConnection_onCloseAds(JNIEnv* /*env*/, jclass /*caller*/)
{
    CrossPlatform::onCloseFullScreenAd();
}

JNIEXPORT void JNICALL Java_com_tarvex_connection_JNIConnection_onFinishAuthenLocalPlayer(
    JNIEnv* env, jclass /*caller*/, jboolean success, jstring name, jstring id, jstring avatar)
{
    // From here on only C++ strings are used, so nothing later depends on the JNI references,
    // which end when this native call returns.
    const std::string nameText = keel::JniLookup::toString(env, name);
    const std::string idText = keel::JniLookup::toString(env, id);
    const std::string avatarText = keel::JniLookup::toString(env, avatar);
    const bool succeeded = success != 0;
    keel::log("finish authen google success %i, name %s, id %s, avatar %s", succeeded ? 1 : 0, nameText.c_str(),
              idText.c_str(), avatarText.c_str());
    CrossPlatform::onFinishAuthenLocalPlayer(succeeded, nameText, idText, avatarText);
}

JNIEXPORT void JNICALL Java_com_tarvex_connection_JNIConnection_onCompletedShare(JNIEnv* /*env*/, jclass /*caller*/,
                                                                                 jboolean success)
{
    CrossPlatform::onCompletedShare(success != 0, ShareTarget::DEFAULT);
}

JNIEXPORT void JNICALL Java_org_halyard_keel_KeelRenderer_onSurfaceChanged(JNIEnv* /*env*/, jclass /*caller*/,
                                                                           jint /*width*/, jint /*height*/)
{
    CrossPlatform::onOrientationChanged();
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    keel::JniLookup::setJavaVM(vm);
    // Names the JNI version the library needs; a VM that does not support it refuses to load the
    // library.
    return JNI_VERSION_1_6;
}
}
