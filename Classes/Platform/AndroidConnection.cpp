#include "Platform/AndroidConnection.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include <jni.h>

#include "Halyard/Utility/HLocalizedString.h"
#include "core/DecimalText.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "jni/JniLookup.h"
#include "jni/JniMethodInfo.h"
#include "render/RenderTexture.h"
#include "scene/Node.h"

namespace {

constexpr const char* CONNECTION_PATH_KEY = "ANDROID_CONNECTION_PATH";
constexpr const char* LEADERBOARD_ID_KEY = "ANDROID_LEADERBOARD_ID";

// Throwable.toString() of an exception that is no longer pending; a plain word when even that fails.
std::string describe(JNIEnv* env, jthrowable thrown)
{
    std::string text = "an exception";
    jclass throwableClass = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(throwableClass, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(throwableClass);
    if (toString == nullptr) {
        env->ExceptionClear();
        return text;
    }
    auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
    } else if (described != nullptr) {
        text = keel::JniLookup::toString(env, described);
    }
    if (described != nullptr) {
        env->DeleteLocalRef(described);
    }
    return text;
}

jvalue argument(jstring text)
{
    jvalue value{};
    value.l = text;
    return value;
}
jvalue argument(jlong number)
{
    jvalue value{};
    value.j = number;
    return value;
}
jvalue argument(jfloat number)
{
    jvalue value{};
    value.f = number;
    return value;
}

// One call of a static Java method: the lookup, the Java strings made for its arguments (deleted
// with the call) and the exception check after it. Each call form answers whether the Java side
// answered: false, without calling anything, when the method is missing, and false when it threw.
class JavaCall {
public:
    JavaCall(std::string classPath, const char* method, const char* signature)
        : classPath_(std::move(classPath)), method_(method)
    {
        found_ = keel::JniLookup::findStaticMethod(info_, classPath_.c_str(), method, signature);
    }
    ~JavaCall()
    {
        for (jstring text : strings_) {
            if (text != nullptr) {
                info_.env->DeleteLocalRef(text);
            }
        }
    }
    JavaCall(const JavaCall&) = delete;
    JavaCall& operator=(const JavaCall&) = delete;

    // A Java string of the text, alive until the call goes.
    jstring text(const std::string& utf8)
    {
        jstring made = keel::JniLookup::newString(info_.env, utf8);
        strings_.push_back(made);
        return made;
    }

    bool callVoid(const std::vector<jvalue>& arguments = {})
    {
        if (!found_) {
            return false;
        }
        info_.env->CallStaticVoidMethodA(info_.classId, info_.methodId, arguments.data());
        return !threw();
    }

    // True only when the Java boolean is exactly 1.
    bool callBoolean(const std::vector<jvalue>& arguments = {})
    {
        if (!found_) {
            return false;
        }
        const jboolean result = info_.env->CallStaticBooleanMethodA(info_.classId, info_.methodId, arguments.data());
        return !threw() && result == 1;
    }

    // The returned string's text into `out` (empty when there is no answer).
    bool callString(std::string& out, const std::vector<jvalue>& arguments = {})
    {
        out.clear();
        if (!found_) {
            return false;
        }
        auto result =
            static_cast<jstring>(info_.env->CallStaticObjectMethodA(info_.classId, info_.methodId, arguments.data()));
        const bool answered = !threw();
        if (answered && result != nullptr) {
            out = keel::JniLookup::toString(info_.env, result);
        }
        if (result != nullptr) {
            info_.env->DeleteLocalRef(result);
        }
        return answered;
    }

private:
    // Logs and clears an exception the call raised; true when there was one.
    bool threw()
    {
        JNIEnv* env = info_.env;
        if (!env->ExceptionCheck()) {
            return false;
        }
        jthrowable thrown = env->ExceptionOccurred();
        env->ExceptionClear();
        const std::string what = describe(env, thrown);
        env->DeleteLocalRef(thrown);
        keel::log("jni: %s.%s threw %s", classPath_.c_str(), method_, what.c_str());
        return true;
    }

    std::string classPath_;
    const char* method_;
    keel::JniMethodInfo info_;
    bool found_ = false;
    std::vector<jstring> strings_;
};

// A text the Java side answers, or `fallback` when the method is missing or threw.
std::string askText(const char* method, const std::string& fallback)
{
    JavaCall call(AndroidConnection::getConnectionClassPath(), method, "()Ljava/lang/String;");
    std::string answer;
    return call.callString(answer) ? answer : fallback;
}

// A no-argument void method of the connection class.
void tell(const char* method)
{
    JavaCall(AndroidConnection::getConnectionClassPath(), method, "()V").callVoid();
}

// A void method of the connection class taking the texts in order.
void tellTexts(const char* method, const char* signature, std::initializer_list<const std::string*> texts)
{
    JavaCall call(AndroidConnection::getConnectionClassPath(), method, signature);
    std::vector<jvalue> arguments;
    for (const std::string* text : texts) {
        arguments.push_back(argument(call.text(*text)));
    }
    call.callVoid(arguments);
}

}  // namespace

std::string AndroidConnection::getConnectionClassPath()
{
    return HLocalizedString(CONNECTION_PATH_KEY, "") + CONNECTION_CLASS_NAME;
}

// --- the settings store --------------------------------------------------------------------

std::string AndroidConnection::getDataInCloud(const std::string& key, const std::string& defaultValue)
{
    JavaCall call(getConnectionClassPath(), "getDataInCloud",
                  "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    std::string answer;
    call.callString(answer, {argument(call.text(key)), argument(call.text(defaultValue))});
    return answer;
}

void AndroidConnection::storeDataInCloud(const std::string& key, const std::string& value)
{
    tellTexts("storeDataInCloud", "(Ljava/lang/String;Ljava/lang/String;)V", {&key, &value});
}

// --- device queries ------------------------------------------------------------------------

std::string AndroidConnection::getIMEI()
{
    return askText("getIMEI", std::string());
}

int64_t AndroidConnection::getCurrentTime()
{
    return static_cast<int64_t>(keel::readDecimalInt32(askText("getCurrentTime", "0")));
}

std::string AndroidConnection::getAppVersion()
{
    return askText("getAppVersion", "1.0.0");
}

std::string AndroidConnection::getOSVersion()
{
    return askText("getOSVersion", "0");
}

bool AndroidConnection::isPackageInstalled(const std::string& packageName)
{
    JavaCall call(getConnectionClassPath(), "isPackageInstalled", "(Ljava/lang/String;)Z");
    return call.callBoolean({argument(call.text(packageName))});
}

bool AndroidConnection::isPixelTransparentAtLocation(keel::Node* node, float x, float y)
{
    if (node == nullptr) {
        keel::log("isPixelTransparentAtLocation without a node");
        return false;
    }
    const keel::Vec2 point = node->convertToNodeSpace(keel::Vec2(x, y));
    const keel::Size size = node->getBoundingBox().size;
    keel::log("size.withd = %f, size.height %f", static_cast<double>(size.width), static_cast<double>(size.height));
    // The Java side reads the picture; when it cannot be made (an empty node) it finds none.
    const keel::Ref<keel::RenderTexture> target = keel::RenderTexture::create(
        static_cast<int>(std::trunc(size.width)), static_cast<int>(std::trunc(size.height)));
    if (target) {
        target->renderInNodeSpace(node);
        target->saveToFile(PIXEL_PICTURE);
    }
    JavaCall call(getConnectionClassPath(), "isPixelTransparent", "(Ljava/lang/String;FF)Z");
    return call.callBoolean({argument(call.text(PIXEL_PICTURE)), argument(static_cast<jfloat>(point.x)),
                             argument(static_cast<jfloat>(point.y))});
}

// --- advertising and analytics -------------------------------------------------------------

bool AndroidConnection::showAdmobInterstitial()
{
    JavaCall call(getConnectionClassPath(), "showInterstitial", "()Z");
    return call.callBoolean();
}

bool AndroidConnection::showUnityVideoAds(const std::string& zone)
{
    JavaCall call(getConnectionClassPath(), "showUnityVideoAds", "(Ljava/lang/String;)Z");
    return call.callBoolean({argument(call.text(zone))});
}

void AndroidConnection::logGoogleAnalytic(const std::string& category, const std::string& action,
                                          const std::string& label)
{
    // A void method is called with the void call: calling it as one that returns an object is
    // undefined in JNI, and a checking VM aborts on it.
    tellTexts("logGoogleAnalytic", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
              {&category, &action, &label});
}

// --- social, links and mail ----------------------------------------------------------------

void AndroidConnection::shareScore(const std::string& message, const std::string& link, const std::string& picturePath)
{
    tellTexts("shareScreenshot", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
              {&message, &link, &picturePath});
}

bool AndroidConnection::showLeaderboard()
{
    JavaCall call(LEADERBOARD_CLASS, "showLeaderboard", "(Ljava/lang/String;)V");
    return call.callVoid({argument(call.text(HLocalizedString(LEADERBOARD_ID_KEY, "")))});
}

void AndroidConnection::reportScore(int score)
{
    JavaCall call(LEADERBOARD_CLASS, "submitScore", "(Ljava/lang/String;J)V");
    call.callVoid({argument(call.text(HLocalizedString(LEADERBOARD_ID_KEY, ""))), argument(static_cast<jlong>(score))});
}

void AndroidConnection::openLink(const std::string& url)
{
    tellTexts("openLink", "(Ljava/lang/String;)V", {&url});
}

void AndroidConnection::sendMail(const std::string& recipient, const std::string& subject, const std::string& body)
{
    tellTexts("sendMail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {&recipient, &subject, &body});
}

void AndroidConnection::rateApp()
{
    tell("rateApp");
}

void AndroidConnection::showApps()
{
    tell("showApps");
}
