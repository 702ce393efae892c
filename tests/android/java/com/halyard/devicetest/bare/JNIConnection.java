package com.halyard.devicetest.bare;

import com.halyard.devicetest.Device;

// A connection class whose methods carry the game's names with other signatures (a parameter
// more or less, another return type): the game must find none of them.
public final class JNIConnection {
    private JNIConnection() {}

    public static boolean isPackageInstalled(String packageName, int flags) {
        Device.record("isPackageInstalled", packageName);
        return true;
    }

    public static String logGoogleAnalytic(String category, String action, String label) {
        Device.record("logGoogleAnalytic", category, action, label);
        return "";
    }

    public static int showUnityVideoAds(String zone) {
        Device.record("showUnityVideoAds", zone);
        return 1;
    }

    public static long getCurrentTime() {
        Device.record("getCurrentTime");
        return 1700000000L;
    }

    public static void sendMail(String recipient, String subject) {
        Device.record("sendMail", recipient, subject);
    }

    public static CharSequence getAppVersion() {
        Device.record("getAppVersion");
        return "9.9.9";
    }

    public static void storeDataInCloud(String key, Object value) {
        Device.record("storeDataInCloud", key, value);
    }

    public static String getDataInCloud(String key) {
        Device.record("getDataInCloud", key);
        return "stored";
    }

    public static boolean openLink(String url) {
        Device.record("openLink", url);
        return true;
    }

    public static String getOSVersion(int level) {
        Device.record("getOSVersion");
        return "14";
    }

    public String getIMEI() {
        Device.record("getIMEI");
        return "356938035643809";
    }

    public static Boolean showInterstitial() {
        Device.record("showInterstitial");
        return Boolean.TRUE;
    }

    public static void shareScreenshot(String message, String link) {
        Device.record("shareScreenshot", message, link);
    }

    public static void rateApp(String store) {
        Device.record("rateApp");
    }

    public static int showApps() {
        Device.record("showApps");
        return 0;
    }

    public static boolean isPixelTransparent(String picture, double x, double y) {
        Device.record("isPixelTransparent", picture, x, y);
        return true;
    }
}
