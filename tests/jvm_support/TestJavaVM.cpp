#include "TestJavaVM.h"

#include <string>

#include "core/Log.h"
#include "jni/JniLookup.h"

namespace keel::test {

JavaVM* TestJavaVM::get()
{
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + HALYARD_JNI_TEST_CLASSES;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},  // the VM itself checks our JNI use
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},  // leave process signals to the test program
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            log("test: cannot start a Java VM");
            return static_cast<JavaVM*>(nullptr);
        }
        JniLookup::setJavaVM(created);
        return created;
    }();
    return vm;
}

JNIEnv* TestJavaVM::env()
{
    return get() != nullptr ? JniLookup::getEnv() : nullptr;
}

}  // namespace keel::test

#if defined(__SANITIZE_ADDRESS__)
// The VM keeps its own allocations until the process ends and is never destroyed (a process
// can start only one); those are not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\n";
}
#endif
