/*
 * Finds static Java methods and carries text between Java and native code. A lookup gets the
 * calling thread's environment, attaching the thread if needed, then resolves the class through
 * the stored class loader or FindClass, then the method id, and fills the result only when each
 * step has worked. The VM pointer and the class loader are shared by all threads, while the record
 * that detaches a thread belongs to that thread. The VM must be set before the first lookup.
 */
#include "jni/JniLookup.h"

#include <atomic>
#include <mutex>
#include <type_traits>
#include <vector>

#include "core/Log.h"
#include "core/Utf8.h"

namespace keel {

namespace {

std::atomic<JavaVM*> javaVM{nullptr};

// The mutex guards both fields. loader is set last, so a loader that is not null comes with a
// usable loadClass.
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
    // Stays null on threads that something else attached, so those are not detached here.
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
    // The choice is made inside a template so that the branch that does not fit this jni.h is
    // discarded instead of failing to compile.
    if constexpr (std::is_invocable_v<decltype(&VM::AttachCurrentThread), VM*, JNIEnv**, void*>) {
        return vm->AttachCurrentThread(env, nullptr);
    } else {
        return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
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
    // The old loader goes first, so a failure further down leaves none and lookups use FindClass.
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
    // The id comes from the base class, so it works for a loader of any subclass.
    state.loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (state.loadClass == nullptr) {
        clearException(env);
        log("jni: method not found: java/lang/ClassLoader.loadClass");
        return;
    }
    // The reference passed in may be a local one, valid only on this thread; a global one serves
    // every thread.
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
    // Attaching cures only the detached state; another status, such as an unsupported JNI version,
    // ends here.
    if (status != JNI_EDETACHED) {
        log("jni: the Java VM refused an environment (%d)", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
    if (attachThread(vm, &attached) != JNI_OK) {
        log("jni: cannot attach the thread to the Java VM");
        return nullptr;
    }
    // Recorded only after a successful attach; this is what makes the thread detach when it ends.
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
        // loadClass() wants dots where FindClass() wants slashes: com/example/Thing becomes
        // com.example.Thing.
        std::string dotted = classPath;
        for (char& c : dotted) {
            if (c == '/') {
                c = '.';
            }
        }
        jstring name = newString(env, dotted);
        if (name != nullptr) {
            found = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
            // JNI allows this call while an exception from loadClass() is still pending.
            env->DeleteLocalRef(name);
        }
    } else {
        found = env->FindClass(classPath);
    }
    // clearException() stands first so that it runs even when nothing was found, the usual case
    // for an exception.
    if (clearException(env) && found != nullptr) {
        env->DeleteLocalRef(found);
        found = nullptr;
    }
    return found;
}

bool JniLookup::findStaticMethod(JniMethodInfo& info, const char* classPath, const char* methodName,
                                 const char* signature)
{
    // Emptied before any check, so each early return leaves no result of a former lookup behind.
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
    // With a null id the second test is skipped, so the block clears the exception itself before
    // it goes on.
    if (methodId == nullptr || clearException(env)) {
        clearException(env);
        // info does not own the class yet, so its reference must be released here.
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
    // Counts UTF-16 units, not characters: one outside the basic plane, such as U+1F600, counts as
    // two.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        clearException(env);
        return out;
    }
    // The length sets the end, because JNI does not promise a terminating zero. The units are
    // copied, so the Java characters can be released afterwards.
    const std::u16string units(chars, chars + length);  // jchar and char16_t: same values
    out = Utf8::fromUtf16(units);
    env->ReleaseStringChars(text, chars);
    return out;
}

// Goes through UTF-16 because NewStringUTF() expects Java's modified UTF-8, which spells NUL and
// characters above U+FFFF differently.
jstring JniLookup::newString(JNIEnv* env, const std::string& utf8)
{
    if (env == nullptr) {
        return nullptr;
    }
    // NewString() must not be called with an exception pending, so one left by earlier code is
    // dropped here.
    clearException(env);
    const std::u16string units = Utf8::toUtf16(utf8);
    const std::vector<jchar> chars(units.begin(), units.end());
    jstring text = env->NewString(chars.data(), static_cast<jsize>(chars.size()));
    if (text == nullptr) {
        clearException(env);
    }
    return text;
}

}  // namespace keel
