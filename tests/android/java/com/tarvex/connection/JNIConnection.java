package com.tarvex.connection;

import com.halyard.devicetest.Device;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

// Stands in for the device's connection class: every method records its call and answers what
// the test asked; the settings store is a map; the device's notifications are the natives,
// which the test makes the "device" send through the deliver methods.
public final class JNIConnection {
    private static final Map<String, String> store = new HashMap<>();
    private static final Set<String> installed = new HashSet<>();

    static {
        // The natives are the test program's own (statically linked) library.
        System.loadLibrary("halyard_device");
    }

    private JNIConnection() {}

    // --- the test's controls --------------------------------------------------------------

    public static void reset() {
        store.clear();
        installed.clear();
        Device.reset();
    }

    public static void install(String packageName) {
        installed.add(packageName);
    }

    public static String stored(String key) {
        return store.get(key);
    }

    public static void deliverCloseAds() {
        onCloseAds();
    }

    public static void deliverAuthentication(boolean success, String name, String id, String avatar) {
        onFinishAuthenLocalPlayer(success, name, id, avatar);
    }

    public static void deliverShare(boolean success) {
        onCompletedShare(success);
    }

    // --- what the game calls ----------------------------------------------------------------

    public static boolean isPackageInstalled(String packageName) {
        Device.record("isPackageInstalled", packageName);
        return Device.answerFor("isPackageInstalled", installed.contains(packageName));
    }

    public static void logGoogleAnalytic(String category, String action, String label) {
        Device.record("logGoogleAnalytic", category, action, label);
    }

    public static boolean showUnityVideoAds(String zone) {
        Device.record("showUnityVideoAds", zone);
        return Device.answerFor("showUnityVideoAds", false);
    }

    public static String getCurrentTime() {
        Device.record("getCurrentTime");
        return Device.answerFor("getCurrentTime", "1700000000");
    }

    public static void sendMail(String recipient, String subject, String body) {
        Device.record("sendMail", recipient, subject, body);
    }

    public static String getAppVersion() {
        Device.record("getAppVersion");
        return Device.answerFor("getAppVersion", "2.4.1");
    }

    public static void storeDataInCloud(String key, String value) {
        Device.record("storeDataInCloud", key, value);
        store.put(key, value);
    }

    public static String getDataInCloud(String key, String defaultValue) {
        Device.record("getDataInCloud", key, defaultValue);
        return store.getOrDefault(key, defaultValue);
    }

    public static void openLink(String url) {
        Device.record("openLink", url);
    }

    public static String getOSVersion() {
        Device.record("getOSVersion");
        return Device.answerFor("getOSVersion", "14");
    }

    public static String getIMEI() {
        Device.record("getIMEI");
        return Device.answerFor("getIMEI", "356938035643809");
    }

    public static boolean showInterstitial() {
        Device.record("showInterstitial");
        return Device.answerFor("showInterstitial", false);
    }

    public static void shareScreenshot(String message, String link, String picturePath) {
        Device.record("shareScreenshot", message, link, picturePath);
    }

    public static void rateApp() {
        Device.record("rateApp");
    }

    public static void showApps() {
        Device.record("showApps");
    }

    public static boolean isPixelTransparent(String picture, float x, float y) {
        Device.record("isPixelTransparent", picture, x, y);
        return Device.answerFor("isPixelTransparent", false);
    }

    // --- the device's notifications, implemented by the game ---------------------------------

    public static native void onCloseAds();

    public static native void onFinishAuthenLocalPlayer(boolean success, String name, String id, String avatar);

    public static native void onCompletedShare(boolean success);
}
