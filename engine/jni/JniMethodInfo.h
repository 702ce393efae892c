// The answer of a successful JNI method lookup: the calling thread's environment, the class
// and the method id, ready for env->CallStatic...Method(classId, methodId, ...). The class is
// a local reference owned by this object and deleted when it goes (or is reset), so a caller
// releases nothing it did not make itself; it is valid only on the thread that looked it up.
// Move-only.
#pragma once

#include <jni.h>

namespace keel {

struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classId = nullptr;
    jmethodID methodId = nullptr;

    JniMethodInfo() = default;
    ~JniMethodInfo() { reset(); }
    JniMethodInfo(const JniMethodInfo&) = delete;
    JniMethodInfo& operator=(const JniMethodInfo&) = delete;
    JniMethodInfo(JniMethodInfo&& other) noexcept { *this = static_cast<JniMethodInfo&&>(other); }
    JniMethodInfo& operator=(JniMethodInfo&& other) noexcept
    {
        if (this != &other) {
            reset();
            env = other.env;
            classId = other.classId;
            methodId = other.methodId;
            other.env = nullptr;
            other.classId = nullptr;
            other.methodId = nullptr;
        }
        return *this;
    }

    // Deletes the class reference and forgets everything.
    void reset()
    {
        if (env != nullptr && classId != nullptr) {
            env->DeleteLocalRef(classId);
        }
        env = nullptr;
        classId = nullptr;
        methodId = nullptr;
    }
};

}  // namespace keel
