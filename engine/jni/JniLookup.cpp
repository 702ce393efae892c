#include "jni/JniLookup.h"

#include <atomic>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/Log.h"

namespace keel {

namespace {

std::atomic<JavaVM*> javaVM{nullptr};

struct ClassLoaderState {
    std::mutex mutex;
    jobject loader = nullptr;  // global reference
    jmethodID loadClass = nullptr;
};

ClassLoaderState& classLoader()
{
    static auto* state = new ClassLoaderState();  // never destroyed: threads may outlive statics
    return *state;
}

// Detaches, when the thread ends, a thread that getEnv() attached.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment()
    {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment attachment;

// The environment argument is void** in the JDK's jni.h and JNIEnv** in Android's.
template <class VM>
jint attachThread(VM* vm, JNIEnv** env)
{
    if constexpr (std::is_invocable_v<decltype(&VM::AttachCurrentThread), VM*, JNIEnv**, void*>) {
        return vm->AttachCurrentThread(env, nullptr);
    } else {
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
    }
}

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes UTF-8 into UTF-16; each malformed sequence (bad lead, truncated, overlong,
// surrogate, above U+10FFFF) becomes one U+FFFD.
std::vector<jchar> utf8ToUtf16(const std::string& text)
{
    std::vector<jchar> out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        char32_t code = REPLACEMENT;
        size_t length = 1;
        size_t extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        } else {
            code = REPLACEMENT;
        }
        if (extra > 0) {
            bool valid = i + extra < size;  // the continuation bytes are all there
            for (size_t k = 1; valid && k <= extra; ++k) {
                if ((bytes[i + k] & 0xC0) != 0x80) {
                    valid = false;
                } else {
                    code = (code << 6) | (bytes[i + k] & 0x3F);
                }
            }
            if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
                valid = false;
            }
            if (valid) {
                length = extra + 1;
            } else {
                code = REPLACEMENT;
            }
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<jchar>(code));
        }
        i += length;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

void JniLookup::setJavaVM(JavaVM* vm)
{
    javaVM.store(vm);
}

JavaVM* JniLookup::getJavaVM()
{
    return javaVM.load();
}

void JniLookup::setClassLoader(JNIEnv* env, jobject loader)
{
    ClassLoaderState& state = classLoader();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.loader != nullptr) {
        env->DeleteGlobalRef(state.loader);
        state.loader = nullptr;
        state.loadClass = nullptr;
    }
    if (loader == nullptr) {
        return;
    }
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (loaderClass == nullptr) {
        clearException(env);
        log("jni: class not found: java/lang/ClassLoader");
        return;
    }
    state.loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (state.loadClass == nullptr) {
        clearException(env);
        log("jni: method not found: java/lang/ClassLoader.loadClass");
        return;
    }
    state.loader = env->NewGlobalRef(loader);
}

JNIEnv* JniLookup::getEnv()
{
    JavaVM* vm = javaVM.load();
    if (vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (status != JNI_EDETACHED) {
        log("jni: the Java VM refused an environment (%d)", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (attachThread(vm, &attached) != JNI_OK) {
        log("jni: cannot attach the thread to the Java VM");
        return nullptr;
    }
    attachment.vm = vm;
    return attached;
}

bool JniLookup::clearException(JNIEnv* env)
{
    if (env != nullptr && env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

jclass JniLookup::findClass(JNIEnv* env, const char* classPath)
{
    ClassLoaderState& state = classLoader();
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        loader = state.loader;
        loadClass = state.loadClass;
    }
    jclass found = nullptr;
    if (loader != nullptr) {
        std::string dotted = classPath;
        for (char& c : dotted) {
            if (c == '/') {
                c = '.';
            }
        }
        jstring name = newString(env, dotted);
        if (name != nullptr) {
            found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            env->DeleteLocalRef(name);
        }
    } else {
        found = env->FindClass(classPath);
    }
    if (clearException(env) && found != nullptr) {
        env->DeleteLocalRef(found);
        found = nullptr;
    }
    return found;
}

bool JniLookup::findStaticMethod(JniMethodInfo& info, const char* classPath, const char* methodName,
                                 const char* signature)
{
    info.reset();
    if (classPath == nullptr || methodName == nullptr || signature == nullptr) {
        log("jni: static method lookup without a class path, name or signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        log("jni: no Java VM; static method not found: %s.%s %s", classPath, methodName, signature);
        return false;
    }
    clearException(env);  // a lookup must not be confused by an exception left by others
    jclass classId = findClass(env, classPath);
    if (classId == nullptr) {
        log("jni: class not found: %s (looking for %s %s)", classPath, methodName, signature);
        return false;
    }
    jmethodID methodId = env->GetStaticMethodID(classId, methodName, signature);
    if (methodId == nullptr || clearException(env)) {
        clearException(env);
        env->DeleteLocalRef(classId);
        log("jni: static method not found: %s.%s %s", classPath, methodName, signature);
        return false;
    }
    info.env = env;
    info.classId = classId;
    info.methodId = methodId;
    return true;
}

std::string JniLookup::toString(JNIEnv* env, jstring text)
{
    std::string out;
    // A call that threw leaves its exception pending (and its result null): clear it, since
    // no JNI function but the exception ones may run while one is pending.
    if (env == nullptr || clearException(env) || text == nullptr) {
        return out;
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        clearException(env);
        return out;
    }
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t code = chars[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = REPLACEMENT;  // a lone surrogate
        }
        appendUtf8(out, code);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring JniLookup::newString(JNIEnv* env, const std::string& utf8)
{
    if (env == nullptr) {
        return nullptr;
    }
    clearException(env);
    const std::vector<jchar> chars = utf8ToUtf16(utf8);
    jstring text = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
    if (text == nullptr) {
        clearException(env);
    }
    return text;
}

}  // namespace keel
