// The Java VM of a test program: started on first use with the test classes compiled at build
// time on its class path, handed to JniLookup, and kept for the life of the process (a process
// can start only one). Only programs that link halyard_test_jvm get libjvm.
#pragma once

#include <jni.h>

namespace keel::test {

class TestJavaVM {
public:
    // The VM, started if needed; null (with a log line) when it cannot start.
    static JavaVM* get();
    // The calling thread's environment.
    static JNIEnv* env();
};

}  // namespace keel::test
