// The JNI method lookup against a real Java VM and a test class compiled by javac: static
// methods are found and callable; a wrong class path, name or signature (or an instance
// method) answers "not found" with a log line naming it and no Java exception pending; text
// crosses the boundary as UTF-8 both ways; other threads are attached on demand.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "StreamCapture.h"
#include "TestJavaVM.h"
#include "core/Log.h"
#include "jni/JniLookup.h"

namespace keel {
namespace {

// Written with slashes, as JNI names classes; the dotted spelling of the same class is one of the
// not-found cases below.
constexpr const char* TARGET = "com/halyard/jnitest/JniTarget";

class JniLookupTest : public ::testing::Test {
protected:
    // TestJavaVM::get() comes first because it starts the VM on first use and hands it to
    // JniLookup, which getEnv() depends on. A failed ASSERT here keeps the test body from running
    // with a null env.
    void SetUp() override
    {
        ASSERT_NE(test::TestJavaVM::get(), nullptr);
        env = JniLookup::getEnv();
        ASSERT_NE(env, nullptr);
    }

    // Local references the thread holds; a lookup that leaks one shows up as growth here.
    jint freeLocalCapacity() const { return env->EnsureLocalCapacity(1); }

    // Valid only on the thread that ran SetUp(), since a JNIEnv belongs to one thread; other
    // threads need their own.
    JNIEnv* env = nullptr;
};

// Each found method is also called, so a wrong id shows in the result. One info is reused and each
// lookup overwrites the one before, so a call has to come before the next lookup.
TEST_F(JniLookupTest, FindsStaticMethodsOfEveryReturnKind)
{
    JniMethodInfo info;
    ASSERT_TRUE(JniLookup::findStaticMethod(info, TARGET, "add", "(II)I"));
    EXPECT_EQ(info.env, env);
    EXPECT_NE(info.classId, nullptr);
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classId, info.methodId, 40, 2), 42);
    EXPECT_FALSE(env->ExceptionCheck());

    ASSERT_TRUE(JniLookup::findStaticMethod(info, TARGET, "isPositive", "(J)Z"));
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classId, info.methodId, static_cast<jlong>(-5)), JNI_FALSE);
    EXPECT_FALSE(env->ExceptionCheck());
    // 1 << 40 has only zeros in its low 32 bits, so an argument cut to an int would arrive as 0
    // and the answer would be false.
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classId, info.methodId, static_cast<jlong>(1LL << 40)), JNI_TRUE);
    EXPECT_FALSE(env->ExceptionCheck());

    ASSERT_TRUE(JniLookup::findStaticMethod(info, TARGET, "greet", "(Ljava/lang/String;)Ljava/lang/String;"));
    jstring name = JniLookup::newString(env, "Halyard");
    auto reply = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classId, info.methodId, name));
    EXPECT_EQ(JniLookup::toString(env, reply), "hello Halyard");
    env->DeleteLocalRef(reply);
    env->DeleteLocalRef(name);

    ASSERT_TRUE(JniLookup::findStaticMethod(info, TARGET, "touch", "()V"));
    info.env->CallStaticVoidMethod(info.classId, info.methodId);
    EXPECT_FALSE(env->ExceptionCheck());
}

// JNI's own lookup functions report a miss by leaving a Java exception pending, so answering false
// is not enough: the lookup must also clear the exception, leave both ids null and log exactly one
// line.
TEST_F(JniLookupTest, WrongClassNameOrSignatureIsNotFoundWithNothingPending)
{
    struct Case {
        const char* classPath;
        const char* name;
        const char* signature;
        const char* logged;  // what the log line must name
    };
    // An empty class path counts as a class that is not found, while a null argument gets a
    // message of its own. The malformed signature and the instance method both end as a missing
    // static method.
    const Case cases[] = {
        {"com/halyard/jnitest/NoSuchClass", "add", "(II)I", "class not found: com/halyard/jnitest/NoSuchClass"},
        {"com.halyard.jnitest.JniTarget", "add", "(II)I", "class not found: com.halyard.jnitest.JniTarget"},
        {"", "add", "(II)I", "class not found: "},
        {TARGET, "subtract", "(II)I", "static method not found: com/halyard/jnitest/JniTarget.subtract (II)I"},
        {TARGET, "add", "(JJ)J", "static method not found: com/halyard/jnitest/JniTarget.add (JJ)J"},
        {TARGET, "add", "(II", "static method not found: com/halyard/jnitest/JniTarget.add (II"},
        {TARGET, "instanceOnly", "()I", "static method not found: com/halyard/jnitest/JniTarget.instanceOnly ()I"},
        {TARGET, nullptr, "()V", "without a class path, name or signature"},
    };
    const jint capacityBefore = freeLocalCapacity();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture log;
        JniMethodInfo info;
        EXPECT_FALSE(JniLookup::findStaticMethod(info, c.classPath, c.name, c.signature));
        EXPECT_EQ(info.classId, nullptr);
        EXPECT_EQ(info.methodId, nullptr);
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        EXPECT_EQ(log.lines().size(), 1U);
        EXPECT_EQ(log.count(c.logged), 1U);
    }
    EXPECT_EQ(freeLocalCapacity(), capacityBefore);
}

TEST_F(JniLookupTest, LookupsReleaseTheirLocalReferences)
{
    // With -Xcheck:jni the VM warns as soon as a native frame holds more local references than
    // it reserved; a lookup that leaked its class reference would trip that within 16 calls.
    test::StreamCapture output;
    ASSERT_EQ(env->PushLocalFrame(16), 0);
    // Each round does three lookups, so a leak of one reference per lookup would hold 18 in the
    // sixth round, past the 16 reserved.
    for (int i = 0; i < 100; ++i) {
        JniMethodInfo found;
        ASSERT_TRUE(JniLookup::findStaticMethod(found, TARGET, "getCalls", "()I"));
        JniMethodInfo missing;
        LogCapture quiet;
        ASSERT_FALSE(JniLookup::findStaticMethod(missing, TARGET, "getCalls", "()J"));
        ASSERT_FALSE(JniLookup::findStaticMethod(missing, "com/halyard/jnitest/Nope", "getCalls", "()I"));
    }
    env->PopLocalFrame(nullptr);
    // Puts the streams back before the checks, so a failure message reaches the real output and
    // not the capture file.
    const std::string vmOutput = output.finish();
    EXPECT_EQ(vmOutput.find("exceeds capacity"), std::string::npos) << vmOutput;
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniLookupTest, TextCrossesAsUtf8BothWays)
{
    JniMethodInfo length;
    ASSERT_TRUE(JniLookup::findStaticMethod(length, TARGET, "length", "(Ljava/lang/String;)I"));
    JniMethodInfo greet;
    ASSERT_TRUE(JniLookup::findStaticMethod(greet, TARGET, "greet", "(Ljava/lang/String;)Ljava/lang/String;"));
    struct Case {
        std::string in;
        int javaLength;   // UTF-16 units
        std::string out;  // what comes back after "hello "
    };
    // Each byte that cannot be decoded becomes one U+FFFD (EF BF BD), not each sequence: "cut"
    // plus E2 82 gives 3 + 2 = 5 units. F0 9F 9A 80 is U+1F680, the pair D83D DE80, hence length
    // 2. The explicit length 3 keeps the std::string from ending at the NUL.
    const Case cases[] = {
        {"plain", 5, "plain"},
        {"", 0, ""},
        {"caf\xC3\xA9", 4, "caf\xC3\xA9"},
        {"\xF0\x9F\x9A\x80", 2, "\xF0\x9F\x9A\x80"},                  // outside the BMP: a surrogate pair
        {std::string("a\0b", 3), 3, std::string("a\0b", 3)},          // an embedded NUL survives
        {"bad\xFF", 4, "bad\xEF\xBF\xBD"},                            // invalid byte → U+FFFD
        {"cut\xE2\x82", 5, "cut\xEF\xBF\xBD\xEF\xBF\xBD"},            // truncated sequence
        {"\xC0\xAF", 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form refused
        {"\xED\xA0\x80", 3, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        jstring text = JniLookup::newString(env, c.in);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(env->CallStaticIntMethod(length.classId, length.methodId, text), c.javaLength);
        ASSERT_FALSE(env->ExceptionCheck());
        auto reply = static_cast<jstring>(env->CallStaticObjectMethod(greet.classId, greet.methodId, text));
        EXPECT_EQ(JniLookup::toString(env, reply), "hello " + c.out);
        env->DeleteLocalRef(reply);
        env->DeleteLocalRef(text);
    }
    EXPECT_EQ(JniLookup::toString(env, nullptr), "");
}

TEST_F(JniLookupTest, AThrowingCallLeavesNoExceptionBehindTheTextConversion)
{
    JniMethodInfo fail;
    ASSERT_TRUE(JniLookup::findStaticMethod(fail, TARGET, "fail", "(Ljava/lang/String;)Ljava/lang/String;"));
    jstring why = JniLookup::newString(env, "boom");
    // The Java method throws, so this returns null with the exception still pending. toString()
    // must turn that null into an empty string and clear the exception, so no check for one comes
    // before it.
    auto reply = static_cast<jstring>(env->CallStaticObjectMethod(fail.classId, fail.methodId, why));
    EXPECT_EQ(reply, nullptr);
    EXPECT_EQ(JniLookup::toString(env, reply), "");
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(why);
    // And a lookup made while an exception is pending is not confused by it.
    env->CallStaticObjectMethod(fail.classId, fail.methodId, nullptr);
    // Nothing has cleared the exception thrown by the call above, so this lookup starts with it
    // pending; it must still find the method and leave nothing pending.
    JniMethodInfo add;
    EXPECT_TRUE(JniLookup::findStaticMethod(add, TARGET, "add", "(II)I"));
    EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniLookupTest, OtherThreadsAreAttachedOnDemand)
{
    int sum = 0;
    bool sameEnv = true;
    // The results go out through plain variables and are read after join(), which orders the
    // worker's writes before the reads. sum stays 0 if the lookup fails.
    std::thread worker([&] {
        JNIEnv* first = JniLookup::getEnv();
        JniMethodInfo info;
        if (JniLookup::findStaticMethod(info, TARGET, "add", "(II)I")) {
            sum = info.env->CallStaticIntMethod(info.classId, info.methodId, 2, 3);
        }
        // A second getEnv() must return the environment of the first attachment, and not the main
        // thread's.
        sameEnv = first == JniLookup::getEnv() && first != env;
    });
    worker.join();  // the thread detaches itself as it ends
    EXPECT_EQ(sum, 5);
    EXPECT_TRUE(sameEnv);
}

TEST_F(JniLookupTest, ClassLoaderFindsClassesWhenSet)
{
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID system = env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = env->CallStaticObjectMethod(loaderClass, system);
    ASSERT_FALSE(env->ExceptionCheck());
    JniLookup::setClassLoader(env, loader);
    // The caller's reference is gone before the first lookup, so JniLookup must hold the loader by
    // a reference of its own.
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(loaderClass);

    JniMethodInfo info;
    EXPECT_TRUE(JniLookup::findStaticMethod(info, TARGET, "add", "(II)I"));
    LogCapture log;
    EXPECT_FALSE(JniLookup::findStaticMethod(info, "com/halyard/jnitest/Nope", "add", "(II)I"));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(log.count("class not found: com/halyard/jnitest/Nope"), 1U);
    // The loader is shared state of JniLookup, so it is taken out again for the tests that follow.
    JniLookup::setClassLoader(env, nullptr);
}

TEST(JniLookupWithoutVmTest, EveryLookupIsNotFound)
{
    JavaVM* saved = JniLookup::getJavaVM();
    JniLookup::setJavaVM(nullptr);
    LogCapture log;
    JniMethodInfo info;
    EXPECT_FALSE(JniLookup::findStaticMethod(info, TARGET, "add", "(II)I"));
    EXPECT_EQ(JniLookup::getEnv(), nullptr);
    EXPECT_EQ(log.count("no Java VM; static method not found: com/halyard/jnitest/JniTarget.add (II)I"), 1U);
    // TestJavaVM hands its VM to JniLookup only once, when it starts it, so without this line
    // later tests would find none. If no VM was started yet, saved is null and restoring it does
    // no harm.
    JniLookup::setJavaVM(saved);
}

}  // namespace
}  // namespace keel
