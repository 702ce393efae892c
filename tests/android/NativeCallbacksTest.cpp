// The native functions the device's Java layer calls, reached the way the device reaches them:
// the stand-in classes load the game's library and the VM finds each function by its exported
// name. Each notification arrives in the game; the load hook hands the VM over; the names agree
// with the connection package the game's localisation file gives.
#include <string>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HLocalizedString.h"
#include "MainScene.h"
#include "Platform/AndroidConnection.h"
#include "Platform/NativeCallbacks.h"
#include "TestJavaVM.h"
#include "app/Application.h"
#include "core/Log.h"
#include "jni/JniLookup.h"
#include "scene/Scene.h"

namespace {

using keel::test::DeviceFixture;

jvalue boolean(bool value)
{
    jvalue argument{};
    argument.z = value ? JNI_TRUE : JNI_FALSE;
    return argument;
}
jvalue number(int value)
{
    jvalue argument{};
    argument.i = value;
    return argument;
}
jvalue object(jobject value)
{
    jvalue argument{};
    argument.l = value;
    return argument;
}

using NativeCallbacksTest = DeviceFixture;

TEST_F(NativeCallbacksTest, AClosedAdvertisementSettlesThePendingReward)
{
    GameManager* game = GameManager::getInstance();
    game->rewardType = 1;  // the money video
    callJava(CONNECTION, "deliverCloseAds", "()V");
    EXPECT_EQ(GUIManager::getInstance()->guiControl->bonusMoney, 50);
    EXPECT_EQ(game->rewardCount, 1);
    EXPECT_EQ(game->getState(), GameState::PAUSED);
}

TEST_F(NativeCallbacksTest, SignInIsLoggedWithItsTexts)
{
    keel::LogCapture log;
    const std::string name = "Zo\xC3\xAB \xF0\x9F\x98\x80";  // "Zoë 😀"
    callJava(CONNECTION, "deliverAuthentication", "(ZLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {boolean(true), textArgument(name), textArgument("g-42"), textArgument("https://halyard.invalid/a.png")});
    callJava(CONNECTION, "deliverAuthentication", "(ZLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {boolean(false), object(nullptr), object(nullptr), object(nullptr)});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"finish authen google success 1, name " + name +
                                                         ", id g-42, avatar https://halyard.invalid/a.png",
                                                     "finish authen google success 0, name , id , avatar "}));
}

TEST_F(NativeCallbacksTest, AFinishedShareCountsAnyNonZeroBooleanAsSuccess)
{
    keel::LogCapture log;
    callJava(CONNECTION, "deliverShare", "(Z)V", {boolean(true)});
    callJava(CONNECTION, "deliverShare", "(Z)V", {boolean(false)});
    // A boolean of 2 cannot come from Java code, but native code of the device may pass one.
    Java_com_tarvex_connection_JNIConnection_onCompletedShare(env, nullptr, 2);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"share completed: success 1, target 0", "share completed: success 0, target 0",
                                        "share completed: success 1, target 0"}));
}

TEST_F(NativeCallbacksTest, ASurfaceChangeLaysTheMainLayerOutAgain)
{
    keel::Ref<keel::Scene> scene = keel::Scene::create();
    keel::Ref<MainScene> main = MainScene::create();
    scene->addChild(main.get());
    HLayerMgr::rootScene = scene.get();
    HLayerMgr::getInstance()->mainLayer = main.get();
    main->setContentSize(keel::Size(1, 1));

    // The window is 1024 × 768 now; the fixed width keeps 1280 design units across.
    headless.app().getView().setFrameSize(keel::Size(1024, 768));
    callJava("org/halyard/keel/KeelRenderer", "deliverSurfaceChanged", "(II)V", {number(1024), number(768)});
    EXPECT_EQ(main->getContentSize(), keel::Size(1280, 960));
    HLayerMgr::rootScene = nullptr;
}

TEST(NativeLoadHook, HandsTheDevicesVmToTheLookup)
{
    JavaVM* vm = keel::test::TestJavaVM::get();
    ASSERT_NE(vm, nullptr);
    JNIEnv* env = keel::test::TestJavaVM::env();
    ASSERT_NE(env, nullptr);
    keel::JniLookup::setJavaVM(nullptr);
    // Initialising the connection class loads the game's library, as the device's class does.
    jclass connection = env->FindClass(DeviceFixture::CONNECTION);
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(env->GetStaticMethodID(connection, "reset", "()V"), nullptr);
    env->DeleteLocalRef(connection);
    EXPECT_EQ(keel::JniLookup::getJavaVM(), vm);
    EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_6);
}

TEST(NativeCallbackNames, AgreeWithTheContentsConnectionPackage)
{
    // The game's own localisation file names the package whose class declares the natives;
    // JNI derives their symbol names from it.
    keel::test::HeadlessApp headless(1280, 720, HALYARD_RESOURCES);
    const std::string classPath = AndroidConnection::getConnectionClassPath();
    EXPECT_EQ(classPath, "com/tarvex/connection/JNIConnection");
    std::string mangled = "Java_";
    for (const char c : classPath) {
        mangled += c == '/' ? '_' : c;  // no package part holds '_' or non-ASCII, so no escapes
    }
    struct Export {
        const char* method;
        void* function;
    };
    const Export exports[] = {
        {"onCloseAds", reinterpret_cast<void*>(&Java_com_tarvex_connection_JNIConnection_onCloseAds)},
        {"onFinishAuthenLocalPlayer",
         reinterpret_cast<void*>(&Java_com_tarvex_connection_JNIConnection_onFinishAuthenLocalPlayer)},
        {"onCompletedShare", reinterpret_cast<void*>(&Java_com_tarvex_connection_JNIConnection_onCompletedShare)},
    };
    for (const Export& e : exports) {
        const std::string symbol = mangled + "_" + e.method;
        EXPECT_EQ(dlsym(RTLD_DEFAULT, symbol.c_str()), e.function) << symbol;
    }
}

}  // namespace
