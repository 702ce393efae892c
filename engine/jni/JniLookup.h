// The door from native code to the device's Java layer: finds a static Java method by class
// path ("com/example/Thing"), name and JNI signature. A missing VM, class or method is never an
// error the caller must handle: the lookup answers false ("not found") with one log line
// naming what was missing, and leaves no Java exception pending. The Java VM is handed over
// by the platform (or by a test that starts one); keel itself does not link the VM library.
// Threads that are not yet attached to the VM are attached on first use and detached when
// they end. Text crosses the boundary as real UTF-8 (not Java's modified form), so any bytes
// are safe to pass.
#pragma once

#include <string>

#include <jni.h>

#include "jni/JniMethodInfo.h"

namespace keel {

class JniLookup {
public:
    // The process's VM; not owned. Set once at start-up, before any lookup.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // A class loader to find application classes with (on Android, threads attached from
    // native code only see system classes through FindClass). Keeps a global reference;
    // null goes back to FindClass.
    static void setClassLoader(JNIEnv* env, jobject classLoader);

    // The calling thread's environment, attaching the thread when needed; null without a VM.
    static JNIEnv* getEnv();

    // Fills `info` and answers true when the class has a static method of that name and
    // signature. On false `info` is empty.
    static bool findStaticMethod(JniMethodInfo& info, const char* classPath, const char* methodName,
                                 const char* signature);

    // UTF-8 text of a Java string; empty for null, and when an exception is pending (the call
    // that should have made the string threw; the exception is cleared). Does not delete the
    // reference.
    static std::string toString(JNIEnv* env, jstring text);
    // A new local Java string from UTF-8 text; invalid bytes become U+FFFD. The caller deletes
    // it (DeleteLocalRef) when done. Null only when the VM is out of memory (exception cleared).
    static jstring newString(JNIEnv* env, const std::string& utf8);

    // Clears a pending exception; true when there was one.
    static bool clearException(JNIEnv* env);

private:
    // A local reference to the class, or null (exception cleared).
    static jclass findClass(JNIEnv* env, const char* classPath);
};

}  // namespace keel
