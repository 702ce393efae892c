// The device's Java layer for a test: the test Java VM (started with -Xcheck:jni) whose
// stand-in classes (tests/android/java) record every call the game makes and answer what the
// test asks, a headless engine whose content is a localisation file naming the connection
// package, and calls into Java for the test's own questions. Every test case runs in a
// process of its own, so each gets a fresh localisation table and fresh stand-ins.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jni.h>

#include "HeadlessApp.h"
#include "TempDir.h"

namespace keel::test {

class DeviceFixture : public ::testing::Test {
public:
    static constexpr const char* CONNECTION = "com/tarvex/connection/JNIConnection";
    static constexpr const char* DEVICE = "com/halyard/devicetest/Device";
    static constexpr const char* BOARD_ID = "halyard_board";

protected:
    // The localisation file names `connectionPath` (no such key when null); without a VM no Java
    // VM is ever started in the process.
    void start(const char* connectionPath = "com/tarvex/connection/", bool withVM = true);
    void SetUp() override { start(); }

    // The stand-ins' log since the last take: one "method(argument|argument)" a line.
    std::string takeCalls();
    void answer(const std::string& method, const std::string& value);
    void answerCodePoints(const std::string& method, const std::string& codePoints);
    void failIn(const std::string& method);
    // Hexadecimal code points of an argument of the last call the stand-ins received.
    std::string argumentCodePoints(int index);

    // Calls a static void method of a Java class with these arguments (strings are made from
    // UTF-8 text and deleted afterwards); fails the test when it is missing or throws.
    void callJava(const char* classPath, const char* method, const char* signature,
                  const std::vector<jvalue>& arguments = {});
    // A Java string of the text, deleted when the test ends.
    jstring javaText(const std::string& utf8);
    // The same as an argument of callJava.
    jvalue textArgument(const std::string& utf8);

    void TearDown() override;

    HeadlessApp headless;
    TempDir content;
    JNIEnv* env = nullptr;

private:
    std::string callText(const char* method, const char* signature, const std::vector<jvalue>& arguments);

    std::vector<jstring> texts_;
};

}  // namespace keel::test
