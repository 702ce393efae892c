/*
 * Puts a test's content folder, headless engine and Java VM in place, then carries the test's
 * questions into static Java methods. start() has to run first, because it sets the env that the
 * later calls go through. Void methods go through callJava() and those that answer with text
 * through callText(), and both turn a missing method or a Java exception into a test failure.
 * Strings made for arguments are local references kept in texts_ until TearDown() deletes them.
 */
#include "DeviceFixture.h"

#include "Platform/NativeCallbacks.h"
#include "TestJavaVM.h"
#include "jni/JniLookup.h"
#include "jni/JniMethodInfo.h"

// The stand-in classes load "halyard_device": a library linked into this program is taken by
// the VM as built in when the program exports JNI_OnLoad_<name>, which then stands for the
// library's JNI_OnLoad; the VM finds the natives by their exported names, as on the device.
// A built-in library must ask for JNI 1.8 at least.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_halyard_device(JavaVM* vm, void* reserved)
{
    // The game's own hook runs first, so its set-up takes place whatever version goes back; its
    // 1.6 is then raised to 1.8.
    const jint version = JNI_OnLoad(vm, reserved);
    return version < JNI_VERSION_1_8 ? JNI_VERSION_1_8 : version;
}

namespace keel::test {

void DeviceFixture::start(const char* connectionPath, bool withVM)
{
    std::string texts =
        "/* the device's settings */\n\"ANDROID_LEADERBOARD_ID\" = \"" + std::string(BOARD_ID) + "\";\n";
    if (connectionPath != nullptr) {
        texts += "\"ANDROID_CONNECTION_PATH\" = \"" + std::string(connectionPath) + "\";\n";
    }
    // Written before the engine is pointed at the folder, so the table is there whenever it is
    // first read.
    content.write("Localized_en", texts);
    headless.useResources(content.path());
    // Without a VM env stays null, so such a test must not use callJava() or the helpers built on
    // it.
    if (!withVM) {
        return;
    }
    // A failed ASSERT leaves only this function; called from a test's body, start() returns and
    // the body goes on.
    ASSERT_NE(TestJavaVM::get(), nullptr);
    env = JniLookup::getEnv();
    ASSERT_NE(env, nullptr);
    callJava(CONNECTION, "reset", "()V");
}

void DeviceFixture::TearDown()
{
    for (jstring text : texts_) {
        // newString's result is stored unchecked, so a null entry is skipped here.
        if (env != nullptr && text != nullptr) {
            env->DeleteLocalRef(text);
        }
    }
    texts_.clear();
}

jstring DeviceFixture::javaText(const std::string& utf8)
{
    jstring text = JniLookup::newString(env, utf8);
    texts_.push_back(text);
    return text;
}

jvalue DeviceFixture::textArgument(const std::string& utf8)
{
    jvalue argument{};
    argument.l = javaText(utf8);
    return argument;
}

void DeviceFixture::callJava(const char* classPath, const char* method, const char* signature,
                             const std::vector<jvalue>& arguments)
{
    JniMethodInfo info;
    ASSERT_TRUE(JniLookup::findStaticMethod(info, classPath, method, signature)) << classPath << "." << method;
    env->CallStaticVoidMethodA(info.classId, info.methodId, arguments.data());
    // A pending exception must be cleared before further JNI calls, and described before that,
    // while it is still there to print.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        FAIL() << classPath << "." << method << " threw";
    }
}

std::string DeviceFixture::callText(const char* method, const char* signature, const std::vector<jvalue>& arguments)
{
    JniMethodInfo info;
    if (!JniLookup::findStaticMethod(info, DEVICE, method, signature)) {
        // ASSERT macros need a void function, so the failure is recorded and an empty string
        // returned.
        ADD_FAILURE() << "Device." << method << " is missing";
        return std::string();
    }
    auto result = static_cast<jstring>(env->CallStaticObjectMethodA(info.classId, info.methodId, arguments.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "Device." << method << " threw";
        return std::string();
    }
    // The text is copied out before its local reference is deleted.
    std::string text = JniLookup::toString(env, result);
    env->DeleteLocalRef(result);
    return text;
}

std::string DeviceFixture::takeCalls()
{
    return callText("takeCalls", "()Ljava/lang/String;", {});
}

std::string DeviceFixture::argumentCodePoints(int index)
{
    jvalue position{};
    position.i = index;
    return callText("argumentCodePoints", "(I)Ljava/lang/String;", {position});
}

void DeviceFixture::answer(const std::string& method, const std::string& value)
{
    callJava(DEVICE, "answer", "(Ljava/lang/String;Ljava/lang/String;)V", {textArgument(method), textArgument(value)});
}

void DeviceFixture::answerCodePoints(const std::string& method, const std::string& codePoints)
{
    callJava(DEVICE, "answerCodePoints", "(Ljava/lang/String;Ljava/lang/String;)V",
             {textArgument(method), textArgument(codePoints)});
}

void DeviceFixture::failIn(const std::string& method)
{
    callJava(DEVICE, "failIn", "(Ljava/lang/String;)V", {textArgument(method)});
}

}  // namespace keel::test
