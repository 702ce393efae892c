// Cost of the JNI static method lookup that the platform layer makes before every call to the
// Java side (it looks the class up anew each time), found and not found, on a JDK class.
#include <benchmark/benchmark.h>
#include <jni.h>

#include "core/Log.h"
#include "jni/JniLookup.h"

namespace {

bool startVm()
{
    static const bool started = [] {
        JavaVMOption options[] = {{const_cast<char*>("-Xmx64m"), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            return false;
        }
        keel::JniLookup::setJavaVM(vm);
        return true;
    }();
    return started;
}

void BM_FindStaticMethod(benchmark::State& state)
{
    if (!startVm()) {
        state.SkipWithError("no Java VM");
        return;
    }
    for (auto _ : state) {
        keel::JniMethodInfo info;
        benchmark::DoNotOptimize(keel::JniLookup::findStaticMethod(info, "java/lang/Math", "abs", "(I)I"));
    }
}
BENCHMARK(BM_FindStaticMethod);

void BM_FindMissingStaticMethod(benchmark::State& state)
{
    if (!startVm()) {
        state.SkipWithError("no Java VM");
        return;
    }
    keel::setLogEcho(false);  // one log line per miss
    for (auto _ : state) {
        keel::JniMethodInfo info;
        benchmark::DoNotOptimize(keel::JniLookup::findStaticMethod(info, "java/lang/Math", "nope", "(I)I"));
    }
    keel::setLogEcho(true);
}
BENCHMARK(BM_FindMissingStaticMethod);

void BM_FindMissingClass(benchmark::State& state)
{
    if (!startVm()) {
        state.SkipWithError("no Java VM");
        return;
    }
    keel::setLogEcho(false);
    for (auto _ : state) {
        keel::JniMethodInfo info;
        benchmark::DoNotOptimize(keel::JniLookup::findStaticMethod(info, "com/halyard/NoSuchClass", "abs", "(I)I"));
    }
    keel::setLogEcho(true);
}
BENCHMARK(BM_FindMissingClass);

}  // namespace

BENCHMARK_MAIN();
